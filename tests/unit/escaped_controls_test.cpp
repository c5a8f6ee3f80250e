/*
 * Checks that control bytes, including the null byte and 0x7F, become \x escapes with two
 * upper-case hex digits, while other text passes unchanged.
 */
#include "platform/text/escaped_controls.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ewf {
namespace {

TEST(EscapedControlsTest, ControlBytesAreWrittenAsHexEscapesAndTheRestKept) {
    const struct {
        // A std::string built with a length keeps bytes after an embedded null.
        std::string text;
        std::string escaped;
    } rows[] = {
        {"", ""},
        {"/var/import/a b.csv", "/var/import/a b.csv"},
        {std::string("x.csv\0/etc", 10), "x.csv\\x00/etc"},
        {"a\nb\r\tc\x1B[2J\x7F", "a\\x0Ab\\x0D\\x09c\\x1B[2J\\x7F"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // UTF-8 kept
    };
    for (const auto& r : rows) EXPECT_EQ(escaped_controls(r.text), r.escaped) << r.escaped;
}

}  // namespace
}  // namespace ewf
