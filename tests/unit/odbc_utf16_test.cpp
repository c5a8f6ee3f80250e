/*
 * Checks conversion between UTF-8 and UTF-16 where the encoded length changes and around the
 * surrogate range. The two directions treat bad input differently: from_utf8 gives no result at
 * all, while to_utf8 still gives text, with U+FFFD in place of each unpaired surrogate.
 * Well-formed text has to come through both ways unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc_utf16.hpp"

namespace ewf {
namespace {

struct WELL_FORMED {
    const char* name;
    // A string with a length, not a plain pointer, so that a row can hold a NUL in the middle.
    std::string utf8;
    std::u16string utf16;
};

TEST(OdbcUtf16Test, ConvertsWellFormedTextBothWays) {
    const WELL_FORMED cases[] = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"nul is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"last one-byte", "\x7F", u"\u007F"},
        {"first two-byte", "\xC2\x80", u"\u0080"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"last two-byte", "\xDF\xBF", u"\u07FF"},
        {"first three-byte", "\xE0\xA0\x80", u"\u0800"},
        {"before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"after surrogates", "\xEE\x80\x80", u"\uE000"},
        {"last three-byte", "\xEF\xBF\xBF", u"\uFFFF"},
        {"first four-byte", "\xF0\x90\x80\x80", std::u16string{0xD800, 0xDC00}},
        {"emoji", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"last code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
        {"mixed",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"
         "z",
         std::u16string{u'a', 0x00E9, 0x20AC, 0xD834, 0xDD1E, u'z'}},
    };
    for (const WELL_FORMED& c : cases) {
        EXPECT_EQ(ODBC_UTF16::from_utf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(ODBC_UTF16::to_utf8(c.utf16), c.utf8) << c.name;
    }
}

// One bad sequence refuses the whole text, even after good characters as in "ab\xC3". Overlong
// forms count as bad: E0 9F BF would decode to U+07FF, which already has the two-byte form DF BF.
TEST(OdbcUtf16Test, RefusesIllFormedUtf8) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"lone continuation", "a\x80"},
        {"overlong two-byte C0", "\xC0\x80"},
        {"overlong two-byte C1", "\xC1\xBF"},
        {"overlong three-byte", "\xE0\x9F\xBF"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead F5", "\xF5\x80\x80\x80"},
        {"lead FF", "\xFF"},
        {"cut two-byte", "ab\xC3"},
        {"cut three-byte", "\xE2\x82"},
        {"cut four-byte", "\xF0\x9F\x98"},
        {"ascii where continuation", "\xC3\x41"},
        {"bad third byte", "\xE2\x82\x28"},
    };
    for (const auto& c : cases) EXPECT_EQ(ODBC_UTF16::from_utf8(c.bytes), std::nullopt) << c.name;
}

TEST(OdbcUtf16Test, ReplacesUnpairedSurrogates) {
    const std::string replacement = "\xEF\xBF\xBD";
    // A lone high surrogate is replaced without consuming the unit after it. In the last row the
    // first 0xD83D becomes U+FFFD and the second still pairs with 0xDE00.
    const struct {
        const char* name;
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {"lone high", std::u16string{0xD800}, replacement},
        {"lone low", std::u16string{0xDC00}, replacement},
        {"high then letter", std::u16string{0xD83D, u'a'}, replacement + "a"},
        {"high at the end", std::u16string{u'a', 0xD83D}, "a" + replacement},
        {"low before high", std::u16string{0xDE00, 0xD83D}, replacement + replacement},
        {"two highs then low", std::u16string{0xD83D, 0xD83D, 0xDE00}, replacement + "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(ODBC_UTF16::to_utf8(c.units), c.utf8) << c.name;
}

}  // namespace
}  // namespace ewf
