#include "platform/web/wsf_service_loop.hpp"

#include <cstdlib>
#include <exception>

#include "platform/core/contract.hpp"
#include "platform/web/answer_plain_text.hpp"
#include "platform/web/html_escape.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
constexpr const char* unknown_failure = "Unknown failure (not a std::exception)";
}  // namespace

void WSF_SERVICE_LOOP::serve_one(WSF_REQUEST& request, WSF_RESPONSE& response,
                                 const execution_factory& factory) {
    std::unique_ptr<WSF_EXECUTION> execution;
    try {
        execution = factory(request, response);
        check(execution != nullptr, "execution_created");
        execution->execute();
        if (!response.is_pushed()) response.push();
        execution->clean();
        return;
    } catch (const CONTRACT_VIOLATION& violation) {
        const code_location& where = violation.where();
        rescue({violation.what(), std::string(violation.what()) + "\n\tat " + where.file_name() + ":" +
                                      std::to_string(where.line())},
               request, execution.get(), response);
    } catch (const std::exception& failure) {
        rescue({failure.what(), failure.what()}, request, execution.get(), response);
    } catch (...) {
        rescue({unknown_failure, unknown_failure}, request, execution.get(), response);
    }
}

void WSF_SERVICE_LOOP::rescue(const FAILURE& failure, const WSF_REQUEST& request, WSF_EXECUTION* execution,
                              WSF_RESPONSE& response) {
    const bool pushed = response.is_pushed();
    error_ << "Request " << request.echoed_request_line()
           << (pushed ? " failed after its answer was sent:\n" : " failed, answered 500:\n")
           << failure.operator_trace << std::endl;
    std::string second_trace;
    try {
        if (!pushed) answer_failure(response, failure.trace);
        if (execution != nullptr) execution->clean();
        return;
    } catch (const std::exception& second) {
        second_trace = second.what();
    } catch (...) {
        second_trace = unknown_failure;
    }
    error_ << "The rescue failed too, the process ends:\n" << second_trace << std::endl;
    std::exit(1);
}

void WSF_SERVICE_LOOP::refuse_body(const WSF_REQUEST& request, WSF_RESPONSE& response) {
    const std::string limit = std::to_string(WSF_REQUEST::max_body_size);
    error_ << "Request " << request.echoed_request_line() << " refused with 413: its body is over " << limit
           << " bytes" << std::endl;
    answer_plain_text(response, 413, "Request body too large: the limit is " + limit + " bytes",
                      request.request_time());
    response.push();
}

void WSF_SERVICE_LOOP::answer_failure(WSF_RESPONSE& response, const std::string& trace) {
    const std::string body = "<pre>" + html_escape(trace) + "</pre>";
    response.reset();
    response.set_status_code(500);
    response.put_header_text("Content-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n");
    response.put_string(body);
    response.push();
}

}  // namespace ewf
