// The one rule that cuts client text short: whole UTF-8 characters only, within a bound in bytes or
// in characters, and text that is no UTF-8 cut within the bound all the same.
#include "platform/text/utf8_prefix.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ewf {
namespace {

// "é" is 2 bytes, "€" 3, "😀" 4.
TEST(Utf8PrefixTest, APrefixEndsBetweenCharactersWithinItsBound) {
    const struct {
        const char* what;
        std::string text;
        std::size_t bound;
        std::string of_bytes;
        std::string of_characters;
    } cases[] = {
        {"empty", "", 3, "", ""},
        {"shorter than the bound", "ab", 3, "ab", "ab"},
        {"zero bound", "ab", 0, "", ""},
        {"plain bytes", "abcdef", 3, "abc", "abc"},
        {"2-byte character across the byte bound", "ab\xC3\xA9z", 3, "ab", "ab\xC3\xA9"},
        {"3-byte character across the byte bound", "a\xE2\x82\xAC", 3, "a", "a\xE2\x82\xAC"},
        {"4-byte character over the byte bound", "\xF0\x9F\x98\x80z", 3, "", "\xF0\x9F\x98\x80z"},
        {"character ending at the byte bound", "a\xC3\xA9z", 3, "a\xC3\xA9", "a\xC3\xA9z"},
        {"characters counted, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9"},
        // No UTF-8: each byte that continues nothing is a character of its own.
        {"a run of continuation bytes", "\x80\x80\x80\x80\x80", 3, "\x80\x80\x80", "\x80\x80\x80"},
        {"more continuation bytes than the first announces", "\xC3\xA9\xA9\xA9", 3, "\xC3\xA9\xA9",
         "\xC3\xA9\xA9\xA9"},
        {"a first byte whose character is cut short", "\xE2\x82z\xC3", 3, "\xE2\x82z", "\xE2\x82z\xC3"},
        {"an ASCII byte continues nothing", "a\x80\x80\x80", 2, "a\x80", "a\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_prefix_of_bytes(c.text, c.bound), c.of_bytes);
        EXPECT_EQ(utf8_prefix_of_characters(c.text, c.bound), c.of_characters);
    }
}

}  // namespace
}  // namespace ewf
