#pragma once
// Serving one request, apart from FastCGI so tests can drive it: create the execution, run it,
// push the response, clean. A failure escaping that is answered once (the rescue):
//  - response not pushed yet: it is reset and answered 500, text/html, "<pre>" + escaped
//    trace + "</pre>", with exactly Content-Type and Content-Length;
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

namespace ewf {

class WSF_SERVICE_LOOP {
  public:
    using execution_factory = std::function<std::unique_ptr<WSF_EXECUTION>(WSF_REQUEST&, WSF_RESPONSE&)>;

    explicit WSF_SERVICE_LOOP(std::ostream& error = std::cerr) : error_(error) {}

    void serve_one(WSF_REQUEST& request, WSF_RESPONSE& response, const execution_factory& factory);

    // A request whose body is over the bound, left unread: answered 413, text/plain, nothing run.
    void refuse_body(const WSF_REQUEST& request, WSF_RESPONSE& response);

    // The 500 answer for `trace` (used by the rescue; response must not be pushed).
    static void answer_failure(WSF_RESPONSE& response, const std::string& trace);

  private:
    // What the client may read, and what the operator reads on the error stream.
    struct FAILURE {
        std::string trace;
        std::string operator_trace;
    };

    void rescue(const FAILURE& failure, const WSF_REQUEST& request, WSF_EXECUTION* execution,
                WSF_RESPONSE& response);

    std::ostream& error_;
};

}  // namespace ewf
