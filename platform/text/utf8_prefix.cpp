#include "platform/text/utf8_prefix.hpp"

#include <limits>

namespace ewf {

namespace {
constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();
// A byte that continues a UTF-8 character (10xxxxxx).
bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character that `first` starts: 110xxxxx 2, 1110xxxx 3, 11110xxx 4, any other 1.
std::size_t announced_size(char first) {
    const auto byte = static_cast<unsigned char>(first);
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    if ((byte & 0xF8) == 0xF0) return 4;
    return 1;
}

// Where the character that starts at `at` ends: after the continuation bytes its first byte
// announces, as far as they follow.
std::size_t character_end(std::string_view text, std::size_t at) {
    const std::size_t announced_end = at + announced_size(text[at]);
    std::size_t end = at + 1;
    while (end < text.size() && end < announced_end && continues_character(text[end])) ++end;
    return end;
}

// The longest prefix of whole characters within both bounds.
std::string_view prefix_within(std::string_view text, std::size_t max_bytes, std::size_t max_characters) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < max_characters; ++characters) {
        const std::size_t next = character_end(text, end);
        if (next > max_bytes) break;
        end = next;
    }
    return text.substr(0, end);
}
}  // namespace

std::string_view utf8_prefix_of_bytes(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    return prefix_within(text, max_bytes, unbounded);
}

std::string_view utf8_prefix_of_characters(std::string_view text, std::size_t max_characters) {
    return prefix_within(text, unbounded, max_characters);
}

}  // namespace ewf
