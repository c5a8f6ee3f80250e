#pragma once
#include <chrono>
#include <functional>

#include "platform/web/wsf_filter.hpp"

namespace ewf {

class WSF_ROUTER;

// Answers CORS preflight (OPTIONS) requests itself: 200, no body, headers in this order:
// Content-Type text/plain, Date (now), Content-Length 0, Access-Control-Allow-Headers (echoing
// the request's Access-Control-Request-Headers, when given), and Allow plus
// Access-Control-Allow-Methods (when the router maps the path for some method).
// Any other method goes on to the next filter.
class WSF_CORS_OPTIONS_FILTER : public WSF_FILTER {
  public:
    using clock_function = std::function<std::chrono::system_clock::time_point()>;

    // The router must outlive the filter.
    explicit WSF_CORS_OPTIONS_FILTER(const WSF_ROUTER& router,
                                     clock_function now = &std::chrono::system_clock::now);
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;

  private:
    const WSF_ROUTER& router_;
    clock_function now_;
};

}  // namespace ewf
