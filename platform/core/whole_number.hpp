#pragma once
// The whole of a text read as a number of a type ("7", "-3", "2.5"): none when the text is empty,
// holds anything else, or names a number the type cannot hold.
#include <charconv>
#include <optional>
#include <string_view>

namespace ewf {

template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace ewf
