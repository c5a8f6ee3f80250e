#pragma once
// A link in the chain a request passes through before (and after) routing. Each filter decides
// whether to hand the request on with execute_next.
#include <memory>

namespace ewf {

class WSF_REQUEST;
class WSF_RESPONSE;

class WSF_FILTER {
  public:
    virtual ~WSF_FILTER() = default;

    WSF_FILTER* next() const { return next_.get(); }
    void set_next(std::shared_ptr<WSF_FILTER> filter);
    // Puts `filter` after the last filter of this chain; it must not already be in the chain.
    void append(std::shared_ptr<WSF_FILTER> filter);

    virtual void execute(WSF_REQUEST& request, WSF_RESPONSE& response) = 0;
    // Runs the next filter, if any.
    void execute_next(WSF_REQUEST& request, WSF_RESPONSE& response);

  private:
    std::shared_ptr<WSF_FILTER> next_;
};

}  // namespace ewf
