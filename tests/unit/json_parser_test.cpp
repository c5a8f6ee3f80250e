/*
 * Runs JSON_PARSER over valid and invalid texts and checks the tree, the error or the rewritten
 * text that comes out. A parse gives back a result object: is_valid is asked first, then root or
 * take_root hands out the JSON_VALUE tree, or error_text and error_offset tell where reading
 * stopped. Numbers and strings keep their spelling from the text, so to_json_text can give back
 * the input without its whitespace. Other tests cover the nesting limit, the lifetime of the
 * result, large input and the UTF-8 check that can be called by itself.
 */
#include "platform/json/json_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/json/json_value.hpp"
#include "platform/json/json_writer.hpp"

namespace ewf {
namespace {

// Gives depth arrays, one inside the other: nested_arrays(2) is "[[]]". The opening bracket of
// level n stands at offset n - 1, which the test of the nesting limit relies on.
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonParser, WritesBackWhatItReadsWithoutWhitespace) {
    struct CASE {
        std::string text;
        std::string written;
    };
    // Whitespace between tokens is dropped and nothing else changes: member order, the exponent in
    // -12.50e+03, the case of hex digits in escapes and the choice between an escape and plain
    // UTF-8 come back as they were read.
    const std::vector<CASE> cases = {
        {"null", "null"},
        {" true ", "true"},
        {"\t\r\nfalse\n", "false"},
        {"0", "0"},
        {"-12.50e+03", "-12.50e+03"},
        {"\"\"", "\"\""},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ ]", "[]"},
        {"{ }", "{}"},
        {R"({"a":1,"b":[true,null]})", R"({"a":1,"b":[true,null]})"},
        {R"( { "a" : 1 , "b" : [ true , null ] } )", R"({"a":1,"b":[true,null]})"},
        {R"({"z":0,"a":1,"m":2})", R"({"z":0,"a":1,"m":2})"},
        {R"([[],[[]],{},{"":{"":[]}}])", R"([[],[[]],{},{"":{"":[]}}])"},
        {R"(["\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00"])", R"(["\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00"])"},
        {"[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]",
         "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]"},
        {R"({"a\u0062":"x"})", R"({"a\u0062":"x"})"},
        {"[1E3,-0,1.50,0.0,1e-7,-9223372036854775809]", "[1E3,-0,1.50,0.0,1e-7,-9223372036854775809]"},
    };
    for (const CASE& c : cases) {
        const JSON_PARSER parsed = JSON_PARSER::parse(c.text);
        // An assertion that stops the test is needed here, since asking an invalid result for its
        // root violates a contract.
        ASSERT_TRUE(parsed.is_valid()) << c.text << ": " << parsed.error_text();
        EXPECT_TRUE(parsed.error_text().empty());
        EXPECT_EQ(to_json_text(parsed.root()), c.written) << c.text;
    }
}

TEST(JsonParser, NumbersKeepTheirLiteral) {
    struct CASE {
        std::string text;
        bool integer_literal;
        double value;
    };
    // Whether a literal counts as an integer is a matter of spelling, not of value: 0.0 and 2e+1
    // are whole numbers but have a fraction or an exponent, while the literal of thirty digits
    // counts although no 64-bit integer can hold it.
    const std::vector<CASE> cases = {
        {"60", true, 60.0},
        {"-0", true, -0.0},
        {"1.50", false, 1.5},
        {"1E3", false, 1000.0},
        {"1e-2", false, 0.01},
        {"0.0", false, 0.0},
        {"2e+1", false, 20.0},
        {"-7", true, -7.0},
        {"123456789012345678901234567890", true, 1.2345678901234568e29},
    };
    for (const CASE& c : cases) {
        // The spaces around the number show that literal() holds the number's own characters and
        // nothing of the text next to them.
        const JSON_PARSER parsed = JSON_PARSER::parse(" " + c.text + " ");
        ASSERT_TRUE(parsed.is_valid()) << c.text << ": " << parsed.error_text();
        const JSON_VALUE& number = parsed.root();
        ASSERT_TRUE(number.is_number()) << c.text;
        EXPECT_EQ(number.literal(), c.text);
        EXPECT_EQ(number.is_integer_literal(), c.integer_literal) << c.text;
        EXPECT_EQ(number.real_64(), c.value) << c.text;
    }
    // The comparison in the loop takes -0.0 and 0.0 for equal, so the sign of a negative zero
    // needs a check of its own.
    EXPECT_TRUE(std::signbit(JSON_PARSER::parse("-0").root().real_64()));
}

TEST(JsonParser, StringsKeepRawTextAndDecodeEscapes) {
    struct CASE {
        std::string text;
        std::string raw;
        std::string decoded;
    };
    const std::vector<CASE> cases = {
        {R"("plain")", "plain", "plain"},
        {R"("a\u00e9\n")", R"(a\u00e9\n)", "a\xC3\xA9\n"},
        {R"("\u00C9\u20ac")", R"(\u00C9\u20ac)", "\xC3\x89\xE2\x82\xAC"},
        {R"("\"\\\/\b\f\r\t")", R"(\"\\\/\b\f\r\t)", "\"\\/\b\f\r\t"},
        {R"("x\u0000y")", R"(x\u0000y)", std::string("x\0y", 3)},
        {R"("\u007f\u0080\u07FF\u0800\uFFFF")", R"(\u007f\u0080\u07FF\u0800\uFFFF)",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        // Surrogate pairs become one 4-byte sequence: U+1F600 and U+10FFFF.
        {R"("\ud83d\ude00")", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"("\uDBFF\uDFFF!")", R"(\uDBFF\uDFFF!)", "\xF4\x8F\xBF\xBF!"},
        // UTF-8 in the text passes through untouched, 4-byte sequences included.
        {"\"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {"\"a\\n\xE2\x82\xAC\\t\"", "a\\n\xE2\x82\xAC\\t", "a\n\xE2\x82\xAC\t"},
    };
    for (const CASE& c : cases) {
        const JSON_PARSER parsed = JSON_PARSER::parse(c.text);
        ASSERT_TRUE(parsed.is_valid()) << c.text << ": " << parsed.error_text();
        ASSERT_TRUE(parsed.root().is_string()) << c.text;
        // raw() is the text between the quotes with its escapes unread; decoded() is the same text
        // as UTF-8. Both must survive, one for writing back and one for comparing.
        EXPECT_EQ(parsed.root().raw(), c.raw) << c.text;
        EXPECT_EQ(parsed.root().decoded(), c.decoded) << c.text;
    }
}

TEST(JsonParser, MemberNamesKeepRawTextAndAreLookedUpDecoded) {
    const JSON_PARSER parsed = JSON_PARSER::parse(R"({"a\u0062":1,"\u00e9t\u00e9":"x","tab\t":true})");
    ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
    const JSON_VALUE& root = parsed.root();
    ASSERT_EQ(root.members().size(), 3u);
    EXPECT_EQ(root.members()[0].key, "ab");
    EXPECT_EQ(root.members()[0].raw_key, R"(a\u0062)");
    EXPECT_EQ(root.members()[2].key, "tab\t");
    ASSERT_NE(root.member("ab"), nullptr);
    EXPECT_EQ(root.member("ab")->literal(), "1");
    EXPECT_EQ(root.member(R"(a\u0062)"), nullptr);
    ASSERT_NE(root.string_member("\xC3\xA9t\xC3\xA9"), nullptr);
    EXPECT_EQ(*root.string_member("\xC3\xA9t\xC3\xA9"), "x");
}

TEST(JsonParser, DuplicateMembersAreKeptInOrderAndTheFirstIsFound) {
    // The last name is an escaped "a", so three of the four members share one decoded name and
    // still none is merged or dropped.
    const JSON_PARSER parsed = JSON_PARSER::parse(R"({"a":1,"b":2,"a":3,"\u0061":4})");
    ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
    const JSON_VALUE& root = parsed.root();
    ASSERT_EQ(root.members().size(), 4u);
    std::vector<std::string> order;
    for (const JSON_VALUE::MEMBER& member : root.members())
        order.push_back(member.key + "=" + member.value.literal());
    EXPECT_EQ(order, (std::vector<std::string>{"a=1", "b=2", "a=3", "a=4"}));
    // Lookup stops at the first match, 1, so the later values 3 and 4 can be reached through
    // members() alone.
    EXPECT_EQ(root.member("a")->literal(), "1");
    EXPECT_EQ(to_json_text(root), R"({"a":1,"b":2,"a":3,"\u0061":4})");
}

TEST(JsonParser, RejectsInvalidTextWithItsOffset) {
    struct CASE {
        std::string name;
        std::string text;
        std::size_t offset;
    };
    // Offsets count bytes from 0. A misplaced character is reported where it stands, and text that
    // ends too early at its length: "[1" gives 2. A leading zero is reported at the start of its
    // number, minus sign included, so "[-012]" gives 1. A bad escape is reported at its backslash,
    // a surrogate pair at the backslash of its first half, and bad UTF-8 at the first byte of the
    // sequence.
    const std::vector<CASE> cases = {
        {"empty", "", 0},
        {"only whitespace", " \n\t", 3},
        {"unclosed object", "{", 1},
        {"unclosed array", "[1", 2},
        {"trailing comma in array", "[1,]", 3},
        {"trailing comma in object", R"({"a":1,})", 7},
        {"missing comma", "[1 2]", 3},
        {"missing colon", R"({"a" 1})", 5},
        {"unquoted name", "{a:1}", 1},
        {"number as name", "{1:1}", 1},
        {"single quotes", "'a'", 0},
        {"leading zero", "01", 0},
        {"negative leading zero", "[-012]", 1},
        {"lone minus", "-", 1},
        {"minus without digits", "-a", 1},
        {"plus sign", "+1", 0},
        {"bare fraction", ".5", 0},
        {"fraction without digits", "1.", 2},
        {"fraction then exponent", "1.e5", 2},
        {"exponent without digits", "1e+", 3},
        {"NaN", "NaN", 0},
        {"Infinity", "[-Infinity]", 2},
        {"truncated literal", "tru", 3},
        {"misspelt literal", "nul1", 3},
        {"capitalised literal", "True", 0},
        {"unknown escape", R"("a\x")", 2},
        {"escaped quote at end", R"("\")", 3},
        {"short unicode escape", R"("\u12G4")", 1},
        {"lone high surrogate", R"("\ud800")", 1},
        {"high surrogate then letter", R"("\ud800a")", 1},
        {"high surrogate then non-surrogate escape", R"("\ud800\u0041")", 1},
        {"high surrogate twice", R"("\ud800\ud800")", 1},
        {"lone low surrogate", R"("x\udc00")", 2},
        {"raw control character", "\"a\x01z\"", 2},
        {"raw newline", "\"a\nb\"", 2},
        {"raw NUL", std::string("\"\0\"", 3), 1},
        {"unterminated string", R"(["abc)", 5},
        {"invalid UTF-8 byte", "\"\xFF\"", 1},
        {"stray continuation byte", "\"a\x80\"", 2},
        {"overlong encoding", "\"\xC0\xAF\"", 1},
        {"overlong three bytes", "\"\xE0\x80\xAF\"", 1},
        {"encoded surrogate", "\"\xED\xA0\x80\"", 1},
        {"past U+10FFFF", "\"\xF4\x90\x80\x80\"", 1},
        {"truncated sequence", "\"\xE2\x82\"", 1},
        {"UTF-8 outside strings", "\xC3\xA9", 0},
        {"byte order mark", "\xEF\xBB\xBF{}", 0},
        {"trailing value", "1 2", 2},
        {"trailing bracket", "{}}", 2},
        {"trailing comma", "[],", 2},
        {"block comment", "/*c*/1", 0},
        {"line comment", "[1]//c", 3},
        {"form feed is not whitespace", "\f1", 0},
    };
    for (const CASE& c : cases) {
        const JSON_PARSER parsed = JSON_PARSER::parse(c.text);
        EXPECT_FALSE(parsed.is_valid()) << c.name;
        EXPECT_EQ(parsed.error_offset(), c.offset) << c.name << ": " << parsed.error_text();
        const std::string suffix = " at offset " + std::to_string(c.offset);
        // Being longer than the suffix proves that some description stands in front of the offset;
        // the wording itself is checked in the next test.
        EXPECT_GT(parsed.error_text().size(), suffix.size()) << c.name;
        EXPECT_TRUE(parsed.error_text().ends_with(suffix)) << c.name << ": " << parsed.error_text();
    }
}

TEST(JsonParser, ErrorTextsNameTheProblem) {
    struct CASE {
        std::string text;
        std::string error;
    };
    // In the first row the brace at offset 13 closes the object, so the one at 14 is left over
    // after a complete value. The row with byte 0x01 shows that an unprintable byte is named by
    // its hex code rather than copied into the message.
    const std::vector<CASE> cases = {
        {R"({"a":1,"b":2 }})", "unexpected character '}' after the value at offset 14"},
        {"[1,]", "unexpected character ']' at offset 3"},
        {"{", "unexpected end of text where a member name belongs at offset 1"},
        {"\"\x01\"", "control byte 0x01 in string at offset 1"},
        {"007", "leading zero in number at offset 0"},
        {R"("\ud800")", "lone surrogate escape at offset 1"},
        {"\"\xC3(\"", "invalid UTF-8 in string at offset 1"},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(JSON_PARSER::parse(c.text).error_text(), c.error) << c.text;
    }
}

// The default limit is 512 levels. With 513 brackets, the one that opens level 513 stands at
// offset 512, and that is the offset reported.
TEST(JsonParser, NestingIsLimited) {
    const JSON_PARSER deepest = JSON_PARSER::parse(nested_arrays(512));
    ASSERT_TRUE(deepest.is_valid()) << deepest.error_text();

    const JSON_PARSER too_deep = JSON_PARSER::parse(nested_arrays(513));
    EXPECT_FALSE(too_deep.is_valid());
    EXPECT_EQ(too_deep.error_offset(), 512u);
    EXPECT_EQ(too_deep.error_text(), "nesting deeper than 512 levels at offset 512");

    // Objects count as arrays do; scalars add no level.
    std::string objects;
    // Three objects around one array make four levels, so a limit of 4 accepts the text and a
    // limit of 3 refuses it. The number inside adds nothing, which is also why "1" passes with a
    // limit of 0.
    for (int i = 0; i < 3; ++i) objects += R"({"k":)";
    objects += "[1]}}}";
    EXPECT_TRUE(JSON_PARSER::parse(objects, 4).is_valid());
    EXPECT_FALSE(JSON_PARSER::parse(objects, 3).is_valid());
    EXPECT_TRUE(JSON_PARSER::parse("1", 0).is_valid());
    EXPECT_FALSE(JSON_PARSER::parse("[]", 0).is_valid());

    // Far deeper text is refused without exhausting the stack.
    EXPECT_FALSE(JSON_PARSER::parse(std::string(1'000'000, '[')).is_valid());
}

TEST(JsonParser, DeepestDocumentCopiesComparesAndWrites) {
    // One array, 510 more and the object inside them give 1 + 510 + 1 = 512 levels, the deepest
    // text the default limit accepts. Code that walks the tree must cope with this depth when it
    // copies, compares or writes.
    const std::string text = "[" + std::string(510, '[') + R"({"a":"b"})" + std::string(510, ']') + "]";
    JSON_PARSER parsed = JSON_PARSER::parse(text);
    ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
    const JSON_VALUE copy = parsed.root();
    EXPECT_EQ(copy, parsed.root());
    EXPECT_EQ(to_json_text(copy), text);
    // The copy made earlier is what the taken root is compared with, so parsed is not read again
    // once its root has been handed over.
    const JSON_VALUE taken = parsed.take_root();
    EXPECT_EQ(taken, copy);
}

TEST(JsonParser, ResultOutlivesTheText) {
    // The text is a local of the lambda and is gone when the lambda returns. A tree that still
    // pointed into it would be read after its end by the checks below.
    JSON_PARSER parsed = [] {
        const std::string text = R"({"name":"a\u00e9","values":[1.50,2]})";
        return JSON_PARSER::parse(text);
    }();
    ASSERT_TRUE(parsed.is_valid());
    EXPECT_EQ(*parsed.root().string_member("name"), "a\xC3\xA9");
    EXPECT_EQ(parsed.root().member("values")->items()[0].literal(), "1.50");
}

TEST(JsonParser, RootOfInvalidTextIsAPreconditionFailure) {
    JSON_PARSER parsed = JSON_PARSER::parse("[1,");
    try {
        (void)parsed.root();
        // Reached when root() returns without throwing; it fails the test and leaves the function.
        // A try block is used rather than EXPECT_THROW because the tag of the violation is checked
        // as well.
        FAIL() << "root() of invalid text returned";
    } catch (const CONTRACT_VIOLATION& violation) {
        EXPECT_EQ(violation.tag(), "is_valid");
    }
    EXPECT_THROW((void)parsed.take_root(), CONTRACT_VIOLATION);
}

TEST(JsonParser, ReadsLargeDocuments) {
    // About 6 MB of readings, the size of a large upload.
    std::string text = "[";
    const int count = 50'000;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        // Reading i has the literal i.25, so a value can be checked by its index: number 4242 must
        // hold "4242.25". The text has no whitespace between tokens, which lets the last check
        // compare the rewritten document with the input byte for byte.
        text += R"({"meter":"M-)" + std::to_string(i) + R"(","at":"2024-03-01T00:15:00Z","kwh":)" +
                std::to_string(i) + R"(.25,"flags":[true,false,null],"note":"caf\u00e9 \"x\""})";
    }
    text += "]";
    // Makes sure the generated text is really large, should someone shorten the readings or lower
    // the count.
    ASSERT_GT(text.size(), 5'000'000u);

    const JSON_PARSER parsed = JSON_PARSER::parse(text);
    ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
    const std::vector<JSON_VALUE>& readings = parsed.root().items();
    ASSERT_EQ(readings.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(*readings[count - 1].string_member("meter"), "M-" + std::to_string(count - 1));
    EXPECT_EQ(readings[4242].member("kwh")->literal(), "4242.25");
    EXPECT_EQ(*readings[7].string_member("note"), "caf\xC3\xA9 \"x\"");
    EXPECT_EQ(to_json_text(parsed.root()), text);
}

TEST(JsonParser, ValidatesUtf8) {
    struct CASE {
        std::string text;
        bool valid;
    };
    // The valid rows hold the lowest and highest characters of each length from two bytes up, and
    // the neighbours of the surrogate range, U+D7FF and U+E000. The invalid ones step just
    // outside: \xC1\xBF and \xE0\x9F\xBF are longer than their characters need, \xED\xBF\xBF
    // encodes the surrogate U+DFFF, and \xF5 starts a sequence past U+10FFFF.
    const std::vector<CASE> cases = {
        {"", true},
        {"ascii", true},
        {"\xC2\x80\xDF\xBF", true},
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xED\xBF\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF5\x80\x80\x80", false},
        {"\xF0\x9F\x98", false},
        {"\x80", false},
        {"\xFE", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(JSON_PARSER::is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace ewf
