#pragma once
#include <iostream>
#include <ostream>

#include "platform/web/wsf_filter.hpp"

namespace ewf {

// Runs the rest of the chain; once the answer is final (sent, or dropped because nobody waits for
// it), writes one access-log line in common log format and flushes:
//   127.0.0.1 - - [17/Dec/2026:10:59:19 +0000] "GET /path?q=1 HTTP/1.1" 200 1234
// (the time is the request time in UTC; the last figure is the body's byte count). So the line
// tells what the client got: the 500 of a failure found after the chain ran, or 499 for an
// answer nobody waited for, not the 200 the chain had made.
class WSF_LOGGING_FILTER : public WSF_FILTER {
  public:
    explicit WSF_LOGGING_FILTER(std::ostream& log = std::cout) : log_(log) {}
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;

  private:
    static void write_line(std::ostream& log, const WSF_REQUEST& request, const WSF_RESPONSE& response);

    std::ostream& log_;
};

}  // namespace ewf
