#include "platform/web/wsf_service_loop.hpp"

#include <cstdlib>
#include <exception>

#include "platform/core/contract.hpp"
#include "platform/web/html_escape.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
std::string trace_of(const std::exception& failure) {
    return failure.what();
}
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
    } catch (const std::exception& failure) {
        rescue(trace_of(failure), execution.get(), response);
    } catch (...) {
        rescue(unknown_failure, execution.get(), response);
    }
}

void WSF_SERVICE_LOOP::rescue(const std::string& trace, WSF_EXECUTION* execution, WSF_RESPONSE& response) {
    std::string second_trace;
    try {
        if (response.is_pushed()) {
            error_ << trace << std::endl;
        } else {
            answer_failure(response, trace);
        }
        if (execution != nullptr) execution->clean();
        return;
    } catch (const std::exception& failure) {
        second_trace = trace_of(failure);
    } catch (...) {
        second_trace = unknown_failure;
    }
    error_ << trace << '\n' << second_trace << std::endl;
    std::exit(1);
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
