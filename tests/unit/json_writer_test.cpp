/*
 * Pins down the exact text the JSON writer produces, from single strings and reals up to whole
 * documents. Expected output is spelled out by hand, and much of it is then read back through
 * JSON_PARSER or strtod, so writer and reader have to agree with each other as well as with the
 * tables. Strings and documents can be written to a new string or appended to a caller's buffer,
 * and both ways must give the same text. The tests share no state.
 */
#include "platform/json/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/json/json_parser.hpp"
#include "platform/json/json_value.hpp"

namespace ewf {
namespace {

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
    struct CASE {
        std::string text;
        std::string escaped;
    };
    // The NUL row passes its length, because a std::string built from a plain literal stops at the
    // first zero byte and would only repeat the empty row.
    const std::vector<CASE> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
        {std::string("\0", 1), "\\u0000"},
        {"\x01\x0B\x1F", "\\u0001\\u000b\\u001f"},
        {"\x7F", "\x7F"},
        {"a/b</script>", "a/b</script>"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\"a\"\n\"b\"", "\\\"a\\\"\\n\\\"b\\\""},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(escape_json_string(c.text), c.escaped) << testing::PrintToString(c.text);
        // A buffer that already holds text shows that the append form adds to it instead of
        // replacing it.
        std::string out = "x";
        append_escaped_json_string(out, c.text);
        EXPECT_EQ(out, "x" + c.escaped);
    }
}

TEST(JsonWriter, EscapedTextReadsBackAsTheSameText) {
    std::string every_ascii;
    for (int c = 0; c < 0x80; ++c) every_ascii += static_cast<char>(c);
    const std::vector<std::string> texts = {every_ascii, "\xC3\xA9\\u00e9", "\\\"\\", "\xF4\x8F\xBF\xBF\x1F"};
    for (const std::string& text : texts) {
        const JSON_PARSER parsed = JSON_PARSER::parse("\"" + escape_json_string(text) + "\"");
        ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
        EXPECT_EQ(parsed.root().decoded(), text);
    }
}

// Seventeen significant digits are enough to restore any double, at the price of texts such as
// 0.10000000000000001. The exponent form starts at 1e17 and below 0.0001, which is why 1e16 is
// written out in full.
TEST(JsonWriter, FormatsRealsAsPrintf17g) {
    struct CASE {
        double value;
        std::string text;
    };
    const std::vector<CASE> cases = {
        {1500.0, "1500"},
        {0.1, "0.10000000000000001"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {1e17, "1e+17"},
        {1e16, "10000000000000000"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001, "1.0000000000000001e-05"},
        {1e300, "1.0000000000000001e+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const CASE& c : cases) {
        const std::string text = format_real_17g(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        // Infinities and NaN are written as null, which is neither what printf prints nor a number
        // literal, so the remaining checks do not apply.
        if (!std::isfinite(c.value)) continue;
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.17g", c.value);
        EXPECT_EQ(text, printed);
        // This comparison treats -0.0 and 0.0 as equal; only the text comparisons above see the
        // sign of zero.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
        EXPECT_TRUE(JSON_VALUE::is_number_literal(text)) << text;
    }
}

TEST(JsonWriter, WritesBuiltValuesCompactInOrder) {
    JSON_VALUE reading = JSON_VALUE::object();
    reading.put("meter", JSON_VALUE::string("M \"7\""));
    reading.put("kwh", JSON_VALUE::real(1500.0));
    reading.put("price", JSON_VALUE::real(0.1));
    reading.put("lost", JSON_VALUE::real(std::numeric_limits<double>::quiet_NaN()));
    // number() keeps the text it is given, so 12.50 retains its trailing zero, while real()
    // formats a double and turns 1500.0 into 1500.
    reading.put("amount", JSON_VALUE::number("12.50"));
    reading.put("count", JSON_VALUE::integer(-3));
    JSON_VALUE flags = JSON_VALUE::array();
    flags.push_back(JSON_VALUE::boolean(true));
    flags.push_back(JSON_VALUE::boolean(false));
    flags.push_back(JSON_VALUE::null());
    flags.push_back(JSON_VALUE::array());
    flags.push_back(JSON_VALUE::object());
    reading.put("flags", flags);
    reading.put("caf\xC3\xA9\t", JSON_VALUE::string("/"));

    const std::string expected =
        R"({"meter":"M \"7\"","kwh":1500,"price":0.10000000000000001,"lost":null,"amount":12.50,"count":-3,)"
        "\"flags\":[true,false,null,[],{}],\"caf\xC3\xA9\\t\":\"/\"}";
    const std::string text = to_json_text(reading);
    EXPECT_EQ(text, expected);

    std::string appended = "[";
    append_json_text(appended, reading);
    EXPECT_EQ(appended, "[" + expected);

    const JSON_PARSER reread = JSON_PARSER::parse(text);
    ASSERT_TRUE(reread.is_valid()) << reread.error_text();
    // Members built from doubles must equal those parsed from their text. That includes "lost",
    // built from NaN and read back as null.
    EXPECT_EQ(reread.root(), reading);
}

TEST(JsonWriter, WritesParsedTextAsItWasWritten) {
    // Escapes and literals are not normalised: what a client sent is what goes back.
    const std::string text = R"({"\u0041\/":"\u00e9\/\uD83D\uDE00","n":[1.50,-0,1E3,0.1e-2]})";
    const JSON_PARSER parsed = JSON_PARSER::parse(text);
    ASSERT_TRUE(parsed.is_valid()) << parsed.error_text();
    EXPECT_EQ(to_json_text(parsed.root()), text);
}

}  // namespace
}  // namespace ewf
