#pragma once
// Client text shown to a person (an answer, a log line): its control bytes, a NUL included, are
// written as "\xNN", so that none can end a line, sound a terminal or hide what follows.
#include <string>
#include <string_view>

namespace ewf {

// `text` with each byte below 0x20 and 0x7F written as "\x" and two upper-case hex digits.
std::string escaped_controls(std::string_view text);

}  // namespace ewf
