/*
 * Checks small static helpers for names, lists, flags and patterns by comparing fixed inputs with
 * exact results. The helpers share no state, so the tests can run in any order.
 */
#include "base/zem_util.hpp"

#include <gtest/gtest.h>

namespace ewf {
namespace {

TEST(ZemUtilTest, ClassNameLowercase) {
    // Only a leading "!" is dropped; one inside the name stays. Lowercasing touches ASCII letters
    // alone, so the É keeps its bytes while the rest of the word changes.
    const std::pair<std::string, std::string> rows[] = {
        {"!COMPANY", "company"},
        {"MEASURING_POINT", "measuring_point"},
        {"A!B", "a!b"},
        {"", ""},
        {"!", ""},
        {"DB_SERVICE [COMPANY]", "db_service [company]"},
        {"ÉTAT_X", "État_x"},
    };
    for (const auto& [name, lower] : rows) EXPECT_EQ(ZEM_UTIL::class_name_lowercase(name), lower) << name;
}

TEST(ZemUtilTest, ComaSeparatedWritesZeroAsNull) {
    using list = std::vector<std::string>;
    // Only an item that is exactly "0" becomes NULL; "00", "0.0" and the quoted '0' stay as they
    // are. Items are joined without escaping, and empty ones still get their comma.
    const std::pair<list, std::string> rows[] = {
        {{}, ""},
        {{"12", "0", "'x'"}, "12,NULL,'x'"},
        {{"00", "0.0", "'0'"}, "00,0.0,'0'"},
        {{"'a,b'", "c"}, "'a,b',c"},
        {{"0"}, "NULL"},
        {{"", ""}, ","},
    };
    for (const auto& [items, text] : rows) EXPECT_EQ(ZEM_UTIL::to_coma_separated(items), text) << text;
}

TEST(ZemUtilTest, ComaSeparatedUsesTheItemsOut) {
    struct item {
        std::string text;
        std::string out() const { return text; }
    };
    // The zero rule applies to the text that out() returns.
    EXPECT_EQ(ZEM_UTIL::to_coma_separated(std::vector<item>{{"1"}, {"0"}}), "1,NULL");
}

TEST(ZemUtilTest, IterableToString) {
    EXPECT_EQ(ZEM_UTIL::iterable_to_string(std::vector<std::string>{}), "Empty iterable");
    // Each item is followed by a line end, so a list with one empty item differs from an empty
    // list, which has its own wording.
    EXPECT_EQ(ZEM_UTIL::iterable_to_string(std::vector<std::string>{""}), "\n");
    EXPECT_EQ(ZEM_UTIL::iterable_to_string(std::vector<std::string>{"a", "b"}), "a\nb\n");
}

TEST(ZemUtilTest, NeverBothIsFalseOnlyForTwoTrues) {
    EXPECT_TRUE(ZEM_UTIL::never_both(false, false));
    EXPECT_TRUE(ZEM_UTIL::never_both(true, false));
    EXPECT_TRUE(ZEM_UTIL::never_both(false, true));
    EXPECT_FALSE(ZEM_UTIL::never_both(true, true));
}

TEST(ZemUtilTest, MatchRegexWithTheRelationshipPathPattern) {
    const std::string pattern = R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)";
    // Uppercase matches although the pattern lists only a-z, so matching ignores case. Both
    // segments need at least one character and a slash after the second, but nothing has to follow
    // it.
    const std::pair<std::string, bool> rows[] = {
        {"/company/3/branch", true}, {"/COMPANY/3/branch", true},   {"/a/b/", true},
        {"/company/3", false},       {"company/3/branch", false},   {"", false},
        {"//3/branch", false},       {"/company/3/branch/7", true},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(ZEM_UTIL::match_regex(text, pattern), expected) << text;
}

TEST(ZemUtilTest, MatchRegexWithAPatternThatDoesNotCompile) {
    // The unclosed bracket makes the pattern invalid. The result is false, not an exception, so a
    // caller sees the same answer as for a text that does not match.
    EXPECT_FALSE(ZEM_UTIL::match_regex("abc", "[abc"));
    EXPECT_FALSE(ZEM_UTIL::match_regex("", "[abc"));
}

}  // namespace
}  // namespace ewf
