#include "platform/web/wsf_logging_filter.hpp"

#include <string>

#include "platform/text/bounded_echo.hpp"
#include "platform/web/http_date.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
std::string or_dash(std::string text) {
    return text.empty() ? std::string("-") : text;
}
}  // namespace

void WSF_LOGGING_FILTER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // The request and the stream outlive the answer; the filter need not.
    response.set_final_observer([&log = log_, &request](const WSF_RESPONSE& final_answer) {
        write_line(log, request, final_answer);
    });
    execute_next(request, response);
}

void WSF_LOGGING_FILTER::write_line(std::ostream& log, const WSF_REQUEST& request,
                                    const WSF_RESPONSE& response) {
    // Built whole first so that the line reaches the stream in one piece.
    std::string line = or_dash(request.remote_addr());
    line += " - - [";
    line += common_log_date(request.request_time());
    line += "] \"";
    line += bounded_echo(request.request_method());
    line += ' ';
    line += bounded_echo(request.request_uri());
    line += ' ';
    line += request.server_protocol();
    line += "\" ";
    line += std::to_string(response.status_code());
    line += ' ';
    line += std::to_string(response.body_length());
    line += '\n';
    log << line;
    log.flush();
}

}  // namespace ewf
