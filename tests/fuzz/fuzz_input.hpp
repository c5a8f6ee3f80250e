#pragma once
// Fuzz inputs made of lines: the parts a target reads one after another.
#include <string_view>

namespace ewf::fuzz {

// The text up to the next line feed (or the end), taken off the front of `input`.
inline std::string_view next_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

}  // namespace ewf::fuzz
