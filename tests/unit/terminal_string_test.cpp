/*
 * Checks the escape sequence that out() puts around a text, and which colour and modifier codes
 * the setters accept. A refused code shows up as the tag of the broken contract; an empty tag
 * means it was accepted.
 */
#include "base/terminal_string.hpp"

#include <gtest/gtest.h>

#include "support/contract_expect.hpp"

namespace ewf {
namespace {

TEST(TerminalStringTest, OutWrapsTheTextInTheColourSequence) {
    TERMINAL_STRING green("abc");
    green.set_foreground_color(32);
    EXPECT_EQ(green.out(), "\x1b[32mabc\x1b[0m");

    TERMINAL_STRING underlined("x");
    underlined.set_foreground_color(31);
    underlined.set_modifier(4);
    // The modifier comes before the colour, split by a semicolon; with no modifier set, the colour
    // stands alone, as in 32 above.
    EXPECT_EQ(underlined.out(), "\x1b[4;31mx\x1b[0m");
}

TEST(TerminalStringTest, OnlyKnownColoursAndModifiers) {
    TERMINAL_STRING s("x");
    for (int colour : {30, 31, 32, 34})
        EXPECT_EQ(test::violated_tag([&] { s.set_foreground_color(colour); }), "");
    for (int colour : {0, 33, 35, 37}) {
        EXPECT_EQ(test::violated_tag([&] { s.set_foreground_color(colour); }),
                  "valid_foreground_color (a_fg_color)");
    }
    EXPECT_EQ(test::violated_tag([&] { s.set_modifier(0); }), "valid_modifier (a_modifier)");
    EXPECT_EQ(test::violated_tag([&] { s.set_modifier(2); }), "valid_modifier (a_modifier)");
}

}  // namespace
}  // namespace ewf
