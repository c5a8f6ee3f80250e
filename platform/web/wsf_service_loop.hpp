#pragma once
// Serving one request, apart from FastCGI so tests can drive it: create the execution, run it,
// end its unit of work, push the response, clean. The answer tells the truth about what was
// stored, so the request's writes are ended before the first byte of the answer leaves:
//  - an error answer (4xx, 5xx) discards them: a request that fails stores nothing;
//  - a request whose web server no longer waits discards them and sends nothing (its access line
//    says 499), and one the web server left while it was queued is not run at all;
//  - otherwise they are committed, and a commit that fails replaces the answer with a 500 (the
//    database refused the changes) or a 503 (a conflict with concurrent work, with Retry-After;
//    or the link broke during the commit) saying what was stored.
// A failure escaping that is answered once (the rescue), after the writes are discarded:
//  - response not pushed yet: it is reset and answered 500, text/html, "<pre>" + escaped
//    trace + "</pre>", with exactly Content-Type and Content-Length; when the database ended the
//    request for a conflict with concurrent work, 503 with Retry-After, as for a commit;
//  - already pushed: the client cannot be told;
//  in both cases the error stream gets the request line and the trace (for a failed contract also
//  where it is written), so an operator sees why; then, when the execution was created, clean()
//  runs. A failure during the rescue writes its trace to the error stream and ends the process
//  (exit status 1): the state is not trusted.
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/web/wsf_execution.hpp"
#include "platform/web/wsf_unit_of_work.hpp"

namespace ewf {

class WSF_SERVICE_LOOP {
  public:
    using execution_factory = std::function<std::unique_ptr<WSF_EXECUTION>(WSF_REQUEST&, WSF_RESPONSE&)>;

    explicit WSF_SERVICE_LOOP(std::ostream& error = std::cerr) : error_(error) {}

    void serve_one(WSF_REQUEST& request, WSF_RESPONSE& response, const execution_factory& factory);

    // A request whose body is over the bound, left unread: answered 413, text/plain, nothing run.
    void refuse_body(const WSF_REQUEST& request, WSF_RESPONSE& response);

    // The 500 answer for `trace`, not pushed yet (used by the rescue; response must not be pushed).
    static void answer_failure(WSF_RESPONSE& response, const std::string& trace);

  private:
    // What the client may read, and what the operator reads on the error stream.
    struct FAILURE {
        std::string trace;
        std::string operator_trace;
    };

    void rescue(const FAILURE& failure, const WSF_REQUEST& request, WSF_EXECUTION* execution,
                WSF_RESPONSE& response);
    // The error stream, the line begun with the request's name.
    std::ostream& report(const WSF_REQUEST& request);
    // Ends the writes, then sends the answer unless nobody waits for it.
    void answer(const WSF_REQUEST& request, WSF_RESPONSE& response, WSF_UNIT_OF_WORK* work);
    // False when the answer is not to be sent.
    bool end_work(const WSF_REQUEST& request, WSF_RESPONSE& response, WSF_UNIT_OF_WORK& work);
    // The answer for a unit of work that stored nothing, or may not have; its status.
    static int answer_unstored(const WSF_REQUEST& request, WSF_RESPONSE& response,
                               WSF_UNIT_OF_WORK::FAILURE::kind what);

    std::ostream& error_;
};

}  // namespace ewf
