#pragma once
// The one rule by which client text is cut short: never inside a UTF-8 character. A character is
// the byte that starts it with the continuation bytes that follow, as many as that byte announces
// (at most three); any other byte (one that continues nothing) counts as a character of its own, so
// that text that is no UTF-8 is still cut within the bound.
#include <cstddef>
#include <string_view>

namespace ewf {

// The longest prefix of `text` of at most `max_bytes` bytes that ends between two characters.
std::string_view utf8_prefix_of_bytes(std::string_view text, std::size_t max_bytes);
// The prefix of `text` made of its first `max_characters` characters (all of it when it has fewer).
std::string_view utf8_prefix_of_characters(std::string_view text, std::size_t max_characters);

}  // namespace ewf
