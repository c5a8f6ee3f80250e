/*
 * The header is added before the next filter runs, since that one may already write the answer.
 */
#include "platform/web/wsf_cors_filter.hpp"

#include "platform/web/wsf_response.hpp"

namespace ewf {

void WSF_CORS_FILTER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    response.add_header_line("Access-Control-Allow-Origin", "*");
    execute_next(request, response);
}

}  // namespace ewf
