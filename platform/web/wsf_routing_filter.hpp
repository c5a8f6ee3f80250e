#pragma once
#include "platform/web/wsf_filter.hpp"

namespace ewf {

class WSF_ROUTER;

// The end of a filter chain: hands the request to the router (which answers 404/405 itself),
// then to the next filter, if any.
class WSF_ROUTING_FILTER : public WSF_FILTER {
  public:
    // The router must outlive the filter.
    explicit WSF_ROUTING_FILTER(const WSF_ROUTER& router) : router_(router) {}
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;

  private:
    const WSF_ROUTER& router_;
};

}  // namespace ewf
