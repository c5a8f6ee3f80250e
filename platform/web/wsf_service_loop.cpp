/*
 * Takes one request from a factory-made execution to a pushed answer. On the normal path the
 * execution runs, its unit of work is ended, and only then is the response pushed, so a failed
 * commit can still replace the prepared answer. Whatever is thrown on the way goes to the rescue,
 * which logs first and answers second. The request line on the error stream begins the report of
 * each of these outcomes, so an operator can match it to a request.
 */
#include "platform/web/wsf_service_loop.hpp"

#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/core/contract.hpp"
#include "platform/web/answer_plain_text.hpp"
#include "platform/web/html_escape.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {

constexpr const char* unknown_failure = "Unknown failure (not a std::exception)";
constexpr const char* no_longer_waits = ": the web server no longer waits for the answer, ";

// Leaving `refused` to the return after the switch keeps a result on every path, and with no
// default label a compiler that checks enum switches can point out a new kind.
std::string_view unstored_text(WSF_UNIT_OF_WORK::FAILURE::kind what) {
    switch (what) {
        case WSF_UNIT_OF_WORK::FAILURE::kind::conflict:
            return "Nothing of this request was stored: the database ended it for a conflict with concurrent "
                   "work. It may be sent again.";
        case WSF_UNIT_OF_WORK::FAILURE::kind::connection_lost:
            return "The connection to the database broke while this request's changes were committed: they "
                   "may not be stored. Look before sending it again.";
        case WSF_UNIT_OF_WORK::FAILURE::kind::refused:
            break;
    }
    return "Nothing of this request was stored: the database refused to commit its changes.";
}

}  // namespace

void WSF_SERVICE_LOOP::serve_one(WSF_REQUEST& request, WSF_RESPONSE& response,
                                 const execution_factory& factory) {
    // Left while it waited in the queue: nobody would read the answer.
    if (!request.is_peer_waiting()) {
        // No execution exists yet, so there is nothing to discard or clean.
        report(request) << no_longer_waits << "the request is not run" << std::endl;
        return;
    }
    // Declared outside the try so the handlers can still reach it; it stays null when the factory
    // itself throws, and the rescue allows for that.
    std::unique_ptr<WSF_EXECUTION> execution;
    try {
        execution = factory(request, response);
        check(execution != nullptr, "execution_created");
        execution->execute();
        // An execution may have pushed its own answer already; a second push is avoided here.
        if (!response.is_pushed()) answer(request, response, execution->unit_of_work());
        execution->clean();
        return;
    } catch (const CONTRACT_VIOLATION& violation) {
        const code_location& where = violation.where();
        // The place of the failed contract goes into the operator's text only; the client's trace
        // is the bare message.
        rescue({violation.what(), std::string(violation.what()) + "\n\tat " + where.file_name() + ":" +
                                      std::to_string(where.line())},
               request, execution.get(), response);
    } catch (const std::exception& failure) {
        rescue({failure.what(), failure.what()}, request, execution.get(), response);
    } catch (...) {
        rescue({unknown_failure, unknown_failure}, request, execution.get(), response);
    }
}

std::ostream& WSF_SERVICE_LOOP::report(const WSF_REQUEST& request) {
    return error_ << "Request " << request.echoed_request_line();
}

void WSF_SERVICE_LOOP::answer(const WSF_REQUEST& request, WSF_RESPONSE& response, WSF_UNIT_OF_WORK* work) {
    // A null unit of work means there is nothing to end, and the answer is pushed directly.
    if (work != nullptr && !end_work(request, response, *work)) return;
    response.push();
}

bool WSF_SERVICE_LOOP::end_work(const WSF_REQUEST& request, WSF_RESPONSE& response, WSF_UNIT_OF_WORK& work) {
    if (!work.has_writes()) return true;
    // The status decides before the client is asked after: 399 goes on towards the commit, 400
    // discards and is still pushed.
    if (response.status_code() >= 400) {
        work.discard();
        return true;
    }
    // Checked before the commit, because after it the writes could no longer be taken back.
    if (!request.is_peer_waiting()) {
        work.discard();
        report(request) << no_longer_waits << "its writes are rolled back" << std::endl;
        response.abandon(499);
        return false;
    }
    if (const std::optional<WSF_UNIT_OF_WORK::FAILURE> failure = work.commit()) {
        // The result stays true after a failed commit, so the caller pushes the replacement
        // answer.
        const int status = answer_unstored(request, response, failure->what);
        report(request) << ": its writes could not be committed, answered " << status << ":\n"
                        << failure->reason << std::endl;
    }
    return true;
}

int WSF_SERVICE_LOOP::answer_unstored(const WSF_REQUEST& request, WSF_RESPONSE& response,
                                      WSF_UNIT_OF_WORK::FAILURE::kind what) {
    const int status = what == WSF_UNIT_OF_WORK::FAILURE::kind::refused ? 500 : 503;
    // The prepared answer may claim success, so its content must go before the new text is
    // written.
    response.reset();
    answer_plain_text(response, status, unstored_text(what), request.request_time());
    // Only a conflict is known to be worth repeating as it stands.
    if (what == WSF_UNIT_OF_WORK::FAILURE::kind::conflict) response.add_header_line("Retry-After", "1");
    return status;
}

void WSF_SERVICE_LOOP::rescue(const FAILURE& failure, const WSF_REQUEST& request, WSF_EXECUTION* execution,
                              WSF_RESPONSE& response) {
    // Read once, before the rescue pushes anything itself, so the log line and the choice below
    // agree.
    const bool pushed = response.is_pushed();
    WSF_UNIT_OF_WORK* work = execution != nullptr ? execution->unit_of_work() : nullptr;
    // Must be asked before the discard below, after which the conflict may no longer be known.
    const bool conflict = work != nullptr && work->is_conflict();
    // Logged before any recovery step, so the first failure is on record even if the rescue fails
    // as well.
    report(request) << (pushed     ? " failed after its answer was sent:\n"
                        : conflict ? " failed, answered 503:\n"
                                   : " failed, answered 500:\n")
                    << failure.operator_trace << std::endl;
    std::string second_trace;
    // Covers the discard, the answer, the push and the cleaning: a throw from one of them skips
    // the rest and ends the process.
    try {
        // A request that fails stores nothing.
        if (work != nullptr) work->discard();
        if (!pushed) {
            if (conflict) {
                answer_unstored(request, response, WSF_UNIT_OF_WORK::FAILURE::kind::conflict);
            } else {
                answer_failure(response, failure.trace);
            }
            response.push();
        }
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
    report(request) << " refused with 413: its body is over " << limit << " bytes" << std::endl;
    answer_plain_text(response, 413, "Request body too large: the limit is " + limit + " bytes",
                      request.request_time());
    response.push();
}

void WSF_SERVICE_LOOP::answer_failure(WSF_RESPONSE& response, const std::string& trace) {
    // The length is taken after escaping, since it must match the bytes sent: the trace "boom"
    // gives 5 + 4 + 6 = 15.
    const std::string body = "<pre>" + html_escape(trace) + "</pre>";
    response.reset();
    response.set_status_code(500);
    response.put_header_text("Content-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n");
    response.put_string(body);
}

}  // namespace ewf
