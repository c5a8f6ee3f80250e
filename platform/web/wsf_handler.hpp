#pragma once
#include <string>

namespace ewf {

class WSF_REQUEST;
class WSF_RESPONSE;

// Answers the requests a router mapping hands it.
class WSF_HANDLER {
  public:
    virtual ~WSF_HANDLER() = default;
    virtual void execute(WSF_REQUEST& request, WSF_RESPONSE& response) = 0;
    // Shown by the self-documentation when the mapping gives no description of its own.
    virtual std::string description() const { return {}; }
    // A hidden handler's mappings are left out of the self-documentation.
    virtual bool is_hidden() const { return false; }
};

}  // namespace ewf
