#pragma once
#include "platform/web/wsf_filter.hpp"

namespace ewf {

// Lets browser pages of any origin read the answers: adds "Access-Control-Allow-Origin: *",
// then runs the next filter.
class WSF_CORS_FILTER : public WSF_FILTER {
  public:
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;
};

}  // namespace ewf
