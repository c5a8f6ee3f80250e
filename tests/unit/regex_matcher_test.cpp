/*
 * Drives REGEX_MATCHER through tables of patterns and texts that together pin down its dialect: a
 * search anywhere in the text unless anchored, ASCII case ignored, and characters counted as UTF-8
 * code points. One parameterised test compiles a pattern and compares its answer for one text;
 * another checks which patterns compile and that a broken one matches nothing. The plain tests at
 * the end cover what tables cannot: reusing one matcher, the cap on group nesting, and very long
 * texts.
 */
#include "platform/text/regex_matcher.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using ewf::REGEX_MATCHER;

struct MATCH_CASE {
    const char* pattern;
    // A `std::string` rather than a C string, so that the operators used on it work by value and
    // each case owns its text.
    std::string text;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MATCH_CASE; without it a failing case would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const MATCH_CASE& c) {
    return out << '"' << c.pattern << "\" on \"" << c.text << "\" -> " << std::boolalpha << c.expected;
}

class RegexMatchTest : public testing::TestWithParam<MATCH_CASE> {};

TEST_P(RegexMatchTest, Matches) {
    const MATCH_CASE& c = GetParam();
    const REGEX_MATCHER matcher(c.pattern);
    // A pattern that fails to compile answers false to every text, so without this check the cases
    // expecting false would pass for the wrong reason.
    ASSERT_TRUE(matcher.is_compiled());
    EXPECT_EQ(matcher.matches(c.text), c.expected);
}

// Resource paths of the shape the service routes on.
INSTANTIATE_TEST_SUITE_P(
    RoutePaths, RegexMatchTest,
    testing::Values(MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "/company/3/branch", true},
                    MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "/COMPANY/3/branch", true},
                    MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "/a/b/", true},
                    MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "/company/3", false},
                    MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "company/3/branch", false},
                    MATCH_CASE{R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)", "//3/branch", false}));

// An unanchored pattern may match anywhere, even with nothing: "a*" accepts "b" through an empty
// match at its first character. "(ab)+$" rejects "xaba" because the last "a" has no "b" after it.
INSTANTIATE_TEST_SUITE_P(Anchors, RegexMatchTest,
                         testing::Values(MATCH_CASE{"^abc$", "abc", true}, MATCH_CASE{"^abc$", "abcd", false},
                                         MATCH_CASE{"^abc$", "xabc", false}, MATCH_CASE{"^abc", "abcd", true},
                                         MATCH_CASE{"^abc", "xabc", false}, MATCH_CASE{"abc$", "xabc", true},
                                         MATCH_CASE{"abc$", "abcx", false}, MATCH_CASE{"bc", "abcd", true},
                                         MATCH_CASE{"bc", "acbd", false}, MATCH_CASE{"(ab)+$", "xabab", true},
                                         MATCH_CASE{"(ab)+$", "xaba", false}, MATCH_CASE{"^a*", "bbb", true},
                                         MATCH_CASE{"a*", "b", true}, MATCH_CASE{"a*$", "ba", true},
                                         // "$" and "^" away from the pattern's ends are plain characters.
                                         MATCH_CASE{"a$b", "a$b", true}, MATCH_CASE{"a^b", "a^b", true},
                                         // Anchors bind the whole alternation, lex style.
                                         MATCH_CASE{"^a|b$", "xb", false}, MATCH_CASE{"^a|b$", "b", true},
                                         MATCH_CASE{"^(a|b)$", "ab", false}));

// Repeat signs stack, each applying to the result of the one before. "a+?" is therefore an
// optional "a+", not a lazy repeat, which is why "^a+?$" accepts the empty text. "^a(b(c|d))?e$"
// rejects "abe" because the optional group is taken whole or not at all.
INSTANTIATE_TEST_SUITE_P(
    Operators, RegexMatchTest,
    testing::Values(MATCH_CASE{"^a|b$", "a", true}, MATCH_CASE{"^cat|dog|bird$", "dog", true},
                    MATCH_CASE{"^cat|dog|bird$", "cow", false}, MATCH_CASE{"^colou?r$", "color", true},
                    MATCH_CASE{"^colou?r$", "colour", true}, MATCH_CASE{"^colou?r$", "colouur", false},
                    MATCH_CASE{"^ab*c$", "ac", true}, MATCH_CASE{"^ab*c$", "abbbc", true},
                    MATCH_CASE{"^ab+c$", "ac", false}, MATCH_CASE{"^ab+c$", "abbc", true},
                    MATCH_CASE{"^(ab|cd)*e$", "abcdabe", true}, MATCH_CASE{"^(ab|cd)*e$", "abcae", false},
                    MATCH_CASE{"^a(b(c|d))?e$", "abde", true}, MATCH_CASE{"^a(b(c|d))?e$", "abe", false},
                    MATCH_CASE{"^a**$", "aaa", true}, MATCH_CASE{"^a+?$", "", true},
                    MATCH_CASE{"^a+?$", "aa", true}, MATCH_CASE{"^a+?$", "ab", false},
                    // Nested stars loop on the empty string; the set must still settle.
                    MATCH_CASE{"^(a*)*$", "aaa", true}, MATCH_CASE{"^(a*)*$", "aab", false},
                    MATCH_CASE{"^(a?b?)*c$", "abbac", true}));

// A dash is literal when first, last or escaped: "[a\\-z]" reaches the matcher as `[a\-z]`, which
// holds "a", "-" and "z" but not "b". Case is ignored inside negation too, so "[^x]" also refuses
// "X". The dot does not match a newline, while a negated class does.
INSTANTIATE_TEST_SUITE_P(
    ClassesAndDot, RegexMatchTest,
    testing::Values(MATCH_CASE{"^[a-c]+$", "abcab", true}, MATCH_CASE{"^[a-c]+$", "abd", false},
                    MATCH_CASE{"^[^x]$", "y", true}, MATCH_CASE{"^[^x]$", "x", false},
                    MATCH_CASE{"^[^x]$", "X", false}, MATCH_CASE{"^[A-Z]$", "q", true},
                    MATCH_CASE{"^[-a]+$", "-a-", true}, MATCH_CASE{"^[a-]+$", "a-", true},
                    MATCH_CASE{"^[a\\-z]+$", "-", true}, MATCH_CASE{"^[a\\-z]+$", "b", false},
                    MATCH_CASE{"^[\\]]$", "]", true}, MATCH_CASE{"^[\\\\]$", "\\", true},
                    MATCH_CASE{"^[.]$", "x", false}, MATCH_CASE{"^a.c$", "abc", true},
                    MATCH_CASE{"^a.c$", "a\nc", false}, MATCH_CASE{"^[^x]$", "\n", true},
                    MATCH_CASE{"^a\\nc$", "a\nc", true}, MATCH_CASE{"^a\\tc$", "a\tc", true},
                    MATCH_CASE{"^[\\t ]+$", " \t ", true}));

// Each doubled backslash in the source is a single one in the pattern. What counts before a final
// "$" is how they pair up: `cost\$` has one, which escapes the dollar, while `a\\$` has two, which
// make a literal backslash and leave the dollar as an anchor.
INSTANTIATE_TEST_SUITE_P(
    Escapes, RegexMatchTest,
    testing::Values(MATCH_CASE{"^a\\.b$", "a.b", true}, MATCH_CASE{"^a\\.b$", "axb", false},
                    MATCH_CASE{"^a\\*$", "a*", true}, MATCH_CASE{"^a\\*$", "aa", false},
                    MATCH_CASE{"^\\[x\\]$", "[x]", true}, MATCH_CASE{"^\\(x\\)$", "(x)", true},
                    MATCH_CASE{"^a\\|b$", "a|b", true}, MATCH_CASE{"^a\\|b$", "a", false},
                    MATCH_CASE{"^\\\\$", "\\", true},
                    // An escaped final dollar is a literal, not an end anchor.
                    MATCH_CASE{"cost\\$", "cost$ due", true}, MATCH_CASE{"cost\\$", "cost", false},
                    // ...but after an escaped backslash it anchors again.
                    MATCH_CASE{"a\\\\$", "a\\", true}, MATCH_CASE{"a\\\\$", "a\\b", false}));

// "[" and "{" are 0x5B and 0x7B, "@" and "`" are 0x40 and 0x60. Each pair differs by 0x20, just
// like an upper and lower case letter, so folding by that bit without checking for letters would
// wrongly make them equal. For "[^a-z]", "Q" has to be folded before the class is negated.
INSTANTIATE_TEST_SUITE_P(CaseFolding, RegexMatchTest,
                         testing::Values(MATCH_CASE{"^Hello$", "hELLO", true},
                                         MATCH_CASE{"^[a-f]+$", "CaFe", true},
                                         MATCH_CASE{"^[^a-z]$", "Q", false}, MATCH_CASE{"^[_]$", "_", true},
                                         // "[" lies between "Z" and "a": folding must not relate them.
                                         MATCH_CASE{"^\\[$", "{", false}, MATCH_CASE{"^@$", "`", false}));

// Without "^" starts are only tried at characters of the text, so an empty text needs "^".
INSTANTIATE_TEST_SUITE_P(EmptyText, RegexMatchTest,
                         testing::Values(MATCH_CASE{"a*", "", false}, MATCH_CASE{"a*$", "", false},
                                         MATCH_CASE{"$", "", false}, MATCH_CASE{"", "", false},
                                         MATCH_CASE{"", "x", true}, MATCH_CASE{"^", "", true},
                                         MATCH_CASE{"^", "x", true}, MATCH_CASE{"^$", "", true},
                                         MATCH_CASE{"^$", "x", false}, MATCH_CASE{"^a*$", "", true},
                                         MATCH_CASE{"^a+$", "", false}));

// "é" is two bytes and "😀" four, yet each is one character to the dot. Ranges compare code points:
// "é" and "ü" lie between "à" and "ÿ", plain "e" does not. Case folding stops at ASCII, so "é" and
// "É" differ. The literal "\xc3" is kept apart from "a" because "a" is a hex digit and would be
// read as part of the escape. Accented letters here must stay single code points, or "^.$" would
// no longer match them.
INSTANTIATE_TEST_SUITE_P(
    Utf8, RegexMatchTest,
    testing::Values(MATCH_CASE{"^.$", "é", true}, MATCH_CASE{"^.$", "😀", true},
                    MATCH_CASE{"^..$", "é", false}, MATCH_CASE{"^[^a]$", "€", true},
                    MATCH_CASE{"^[à-ÿ]+$", "éü", true}, MATCH_CASE{"^[à-ÿ]+$", "ée", false},
                    MATCH_CASE{"^caf(é|e)$", "café", true}, MATCH_CASE{"^x😀*y$", "x😀😀y", true},
                    MATCH_CASE{"^é$", "É", false},
                    // Malformed bytes count as one character each, matched only by "." or negation.
                    MATCH_CASE{"^.$", "\xff", true}, MATCH_CASE{"^..$", "\xc3", false},
                    MATCH_CASE{"^[^a]a$",
                               "\xc3"
                               "a",
                               true},
                    // An overlong "/" must not pass for a slash.
                    MATCH_CASE{"^\\/$", "\xc0\xaf", false}, MATCH_CASE{"^..$", "\xc0\xaf", true}));

struct COMPILE_CASE {
    const char* pattern;
    bool compiles;
};

std::ostream& operator<<(std::ostream& out, const COMPILE_CASE& c) {
    return out << '"' << c.pattern << "\" compiles: " << std::boolalpha << c.compiles;
}

// Kept apart from RegexMatchTest because that one requires its pattern to compile, while most rows
// here must fail to.
class RegexCompileTest : public testing::TestWithParam<COMPILE_CASE> {};

TEST_P(RegexCompileTest, ReportsCompilationAndRefusesEveryTextWhenBroken) {
    const COMPILE_CASE& c = GetParam();
    const REGEX_MATCHER matcher(c.pattern);
    EXPECT_EQ(matcher.is_compiled(), c.compiles);
    if (!c.compiles) {
        // "[a", "*a" and "()" are also broken patterns in the table below, so a matcher that fell
        // back to comparing the pattern as plain text would be caught.
        for (const char* text : {"", "a", "[a", "abc", "*a", "()"}) {
            EXPECT_FALSE(matcher.matches(text)) << "text \"" << text << '"';
        }
    }
}

// Refused are unclosed classes and groups, repeats with nothing to repeat, empty branches, empty
// classes, backwards ranges, a trailing backslash and malformed UTF-8. In "[a\\]" the bracket is
// escaped, so the class never ends. An empty pattern is fine as a whole, alone or with anchors,
// but not as a group or a branch. A lone "]" compiles, though a lone ")" does not.
INSTANTIATE_TEST_SUITE_P(
    Syntax, RegexCompileTest,
    testing::Values(COMPILE_CASE{"[a", false}, COMPILE_CASE{"^[a-z_0-9", false}, COMPILE_CASE{"[a\\]", false},
                    COMPILE_CASE{"(a", false}, COMPILE_CASE{"((a)", false}, COMPILE_CASE{"a)", false},
                    COMPILE_CASE{"*a", false}, COMPILE_CASE{"^*a", false}, COMPILE_CASE{"+", false},
                    COMPILE_CASE{"a|*b", false}, COMPILE_CASE{"(?a)", false}, COMPILE_CASE{"a\\", false},
                    COMPILE_CASE{"[]", false}, COMPILE_CASE{"[^]", false}, COMPILE_CASE{"[z-a]", false},
                    COMPILE_CASE{"()", false}, COMPILE_CASE{"a|", false}, COMPILE_CASE{"|a", false},
                    COMPILE_CASE{"(a||b)", false}, COMPILE_CASE{"ab\xff", false}, COMPILE_CASE{"a**", true},
                    COMPILE_CASE{"a+?", true}, COMPILE_CASE{"[a-a]", true}, COMPILE_CASE{"]", true},
                    COMPILE_CASE{"a{2}", true}, COMPILE_CASE{"", true}, COMPILE_CASE{"^", true},
                    COMPILE_CASE{"$", true}, COMPILE_CASE{"^$", true}, COMPILE_CASE{"\\$", true},
                    COMPILE_CASE{"[\\]\\-]", true}));

TEST(RegexMatcherState, IsInertUntilCompiledAndRecompilingReplacesThePattern) {
    // A matcher made without a pattern is a valid object that matches nothing.
    REGEX_MATCHER matcher;
    EXPECT_FALSE(matcher.is_compiled());
    EXPECT_FALSE(matcher.matches("anything"));

    matcher.compile("^ab$");
    ASSERT_TRUE(matcher.is_compiled());
    EXPECT_EQ(matcher.pattern(), "^ab$");
    EXPECT_TRUE(matcher.matches("ab"));

    // A failed recompile must not leave the old automaton answering.
    matcher.compile("^ab(");
    EXPECT_FALSE(matcher.is_compiled());
    EXPECT_FALSE(matcher.matches("ab"));

    // Nor may the old anchors leak into the next pattern.
    matcher.compile("b");
    ASSERT_TRUE(matcher.is_compiled());
    // The "b" is the second character, so a start anchor left over from "^ab$" would make this
    // fail.
    EXPECT_TRUE(matcher.matches("ab"));
}

TEST(RegexMatcherLimits, GroupNestingIsCapped) {
    // For a depth of 2 this gives "^((a))$".
    auto nested = [](std::size_t depth) {
        return "^" + std::string(depth, '(') + "a" + std::string(depth, ')') + "$";
    };
    // The limit is inclusive: exactly `max_group_depth` groups compile, and one more is refused.
    const REGEX_MATCHER deepest(nested(REGEX_MATCHER::max_group_depth));
    ASSERT_TRUE(deepest.is_compiled());
    // Shows that the deepest allowed pattern also runs, not just compiles.
    EXPECT_TRUE(deepest.matches("A"));
    EXPECT_FALSE(REGEX_MATCHER(nested(REGEX_MATCHER::max_group_depth + 1)).is_compiled());
    // Refused before recursing, so a hostile pattern cannot exhaust the stack either.
    EXPECT_FALSE(REGEX_MATCHER(std::string(1'000'000, '(')).is_compiled());
}

TEST(RegexMatcherLimits, LongTextsRunWithoutRecursionOrBacktracking) {
    // With a million characters, one level of recursion for each would risk running out of stack.
    const std::string many_a(1'000'000, 'a');
    EXPECT_TRUE(REGEX_MATCHER("^(a|b)*x$").matches(many_a + "x"));
    // The wrong last letter shows up only after the whole run of "a" has been read, so the refusal
    // covers the full length as well.
    EXPECT_FALSE(REGEX_MATCHER("^(a|b)*x$").matches(many_a + "y"));
    // With no "^", a match may start at any character, and the only one that works is the last.
    EXPECT_TRUE(REGEX_MATCHER("x$").matches(many_a + "x"));
    EXPECT_TRUE(REGEX_MATCHER("^.*$").matches(many_a));
    // Exponential for a backtracker; linear in the text for a state-set simulation.
    EXPECT_FALSE(REGEX_MATCHER("^(a*)*b$").matches(std::string(10'000, 'a')));
    // A run of "a" can be split into ones and twos in a number of ways that grows exponentially
    // with its length, and with no "c" in the text every one of them fails. Tracking the set of
    // reachable states handles them together.
    EXPECT_FALSE(REGEX_MATCHER("(a|aa)+c").matches(std::string(10'000, 'a')));
}

}  // namespace
