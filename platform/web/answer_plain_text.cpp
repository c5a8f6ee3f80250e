/*
 * Sets the status, gathers the headers in one WSF_HEADER and applies them before the body is
 * written; the announced length is taken from that same body.
 */
#include "platform/web/answer_plain_text.hpp"

#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

void answer_plain_text(WSF_RESPONSE& response, int status, std::string_view body,
                       std::chrono::system_clock::time_point date) {
    response.set_status_code(status);
    WSF_HEADER header;
    header.put_content_type("text/plain");
    header.put_content_length(body.size());
    header.put_date(date);
    header.apply_to(response);
    response.put_string(body);
}

}  // namespace ewf
