#pragma once
// Client text repeated in an answer or a log line (a body, a cell, a path), cut to a bound so that
// a request of megabytes cannot make answers or log lines of megabytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace ewf {

// At most this many bytes of the client's text are repeated.
inline constexpr std::size_t echo_bound = 1000;
inline constexpr std::string_view echo_cut_mark = "...";

// `text` when it holds at most `echo_bound` bytes; otherwise its first `echo_bound` bytes, less a
// UTF-8 character that would be split there, then "...".
std::string bounded_echo(std::string_view text);

}  // namespace ewf
