#pragma once
#include <chrono>
#include <string_view>

namespace ewf {

class WSF_RESPONSE;

// The framework's own short answers (404, 405, 400, 501): status, then Content-Type text/plain,
// Content-Length in bytes and Date, then the body.
void answer_plain_text(WSF_RESPONSE& response, int status, std::string_view body,
                       std::chrono::system_clock::time_point date);

}  // namespace ewf
