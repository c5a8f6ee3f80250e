/*
 * Ends the filter chain for OPTIONS requests by answering them here, and passes other methods on.
 * The headers gather in a WSF_HEADER in the order of the calls and reach the response only with
 * apply_to at the end.
 */
#include "platform/web/wsf_cors_options_filter.hpp"

#include <string>
#include <utility>

#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"

namespace ewf {

WSF_CORS_OPTIONS_FILTER::WSF_CORS_OPTIONS_FILTER(const WSF_ROUTER& router, clock_function now)
    : router_(router), now_(std::move(now)) {}

void WSF_CORS_OPTIONS_FILTER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    if (request.request_method() != "OPTIONS") {
        execute_next(request, response);
        return;
    }
    response.set_status_code(200);
    WSF_HEADER header;
    header.put_content_type("text/plain");
    header.put_date(now_());
    header.put_content_length(0);
    if (const auto requested = request.header("Access-Control-Request-Headers")) {
        header.put_header("Access-Control-Allow-Headers", *requested);
    }
    const WSF_REQUEST_METHODS methods = router_.allowed_methods_for(request.path_info());
    // For a path the router maps to no method, both headers are left out, but the answer is still
    // 200.
    if (!methods.empty()) {
        header.put_allow(methods);
        header.put_header("Access-Control-Allow-Methods", methods.text());
    }
    header.apply_to(response);
}

}  // namespace ewf
