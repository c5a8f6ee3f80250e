/*
 * Feeds typed values and parsed JSON to one shared converter and checks the converted result, or
 * the tag of the contract that refuses the value. The same content can be treated differently
 * depending on the type that carries it, so the tests mix plain C++ values with JSON numbers and
 * JSON texts. Refusals are observed through violated_tag, which gives an empty string when the
 * action breaks no contract. The last test goes the other way and turns field values into SQL
 * literals.
 */
#include "persistence/values/zem_type_converter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/json_util.hpp"
#include "platform/json/json_parser.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

// The argument is JSON source, so a JSON text needs its own quotes: "\"15\"" gives the text 15,
// while "15" gives the number.
FIELD_VALUE json(const std::string& text) {
    return JSON_PARSER::parse(text).take_root();
}

// Namespace scope lets the lambdas below use the converter without capturing it, which they need
// in order to become plain function pointers.
const ZEM_TYPE_CONVERTER converter;

std::string api(const DATE_TIME& value) {
    return JSON_UTIL().date_time_to_api_export(value);
}

TEST(ZemTypeConverterTest, Integers) {
    EXPECT_EQ(converter.force_as_integer_64(json("\"15\"")), 15);
    EXPECT_EQ(converter.force_as_integer_64(json("15")), 15);
    EXPECT_EQ(converter.force_as_integer_64(std::int32_t{-4}), -4);
    EXPECT_EQ(converter.force_as_integer_64(std::string("9000000000")), 9000000000);
    // A typed 64-bit integer is cut to its low 32 bits: 4294967297 is 2^32 + 1, so 1 remains. A
    // JSON number that is too large is refused instead, as the range test below shows.
    EXPECT_EQ(converter.force_as_integer_32(std::int64_t{4294967297}), 1);
    // The literal 2147483648 does not fit an int, so the expected value has a wider type and the
    // comparison is made in that type without overflow.
    EXPECT_EQ(converter.force_as_integer_32(json("-2147483648")), -2147483648);
    EXPECT_EQ(converter.force_as_integer_32(json("\"-7\"")), -7);
}

TEST(ZemTypeConverterTest, NaturalsAndTheirReport) {
    ::testing::internal::CaptureStdout();
    // A negative 32-bit integer gives 0 instead of wrapping or failing.
    EXPECT_EQ(converter.force_as_natural_64(std::int32_t{-3}), 0u);
    EXPECT_EQ(converter.force_as_natural_64(std::int32_t{12}), 12u);
    // The conversion of a 32-bit integer also prints its input and result to stdout, each report
    // starting with a line end. The capture stops here, so output from the calls below is not
    // checked.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\nforce_as_natural_64:-3 res:0\nforce_as_natural_64:12 res:12");
    // A JSON -1 becomes 2^64 - 1, unlike the typed negative integers around it, which become 0.
    EXPECT_EQ(converter.force_as_natural_64(json("-1")), 18446744073709551615u);
    EXPECT_EQ(converter.force_as_natural_64(std::int64_t{-5}), 0u);
}

TEST(ZemTypeConverterTest, RealsCarry32BitPrecision) {
    // The number passes through a 32-bit real even though the result has 64 bits. The nearest
    // float to 1234.5678 is 1234.5677490234375, and widening it keeps that error, so exact
    // comparison works.
    EXPECT_EQ(converter.force_as_real_64(json("1234.5678")), 1234.5677490234375);
    EXPECT_EQ(converter.force_as_k_w_h(json("0.1")).item(), 0.10000000149011612);
    EXPECT_EQ(converter.force_as_real(json("\"2.5\"")), 2.5f);
    EXPECT_EQ(converter.force_as_real(std::int64_t{3}), 3.0f);
    // This widening rounds to six significant digits instead of copying the float's bits: 0.1f
    // gives 0.1, not 0.10000000149011612, and 1234.5678f gives 1234.57.
    EXPECT_EQ(converter.real_32_to_real_64(0.1f), 0.1);
    EXPECT_EQ(converter.real_32_to_real_64(1234.5678f), 1234.57);
}

TEST(ZemTypeConverterTest, Texts) {
    // A date-time is not refused here; it yields an empty text.
    EXPECT_EQ(converter.force_as_string(DATE_TIME(2020, 1, 1)), "");
    EXPECT_EQ(converter.force_as_string(json(R"("a\"\u00e9")")), "a\"\xC3\xA9");
    EXPECT_EQ(converter.force_as_string(std::int32_t{7}), "7");
    // Wide text keeps every character, beyond 8 bits included.
    EXPECT_EQ(converter.force_as_string(WIDE_TEXT{"\xE2\x82\xAC \xF0\x9F\x98\x80"}),
              "\xE2\x82\xAC \xF0\x9F\x98\x80");
    // A tax number is a text.
    EXPECT_EQ(converter.force_as_string(RUT::make_from_string_8("12345678-9")), "12345678-9");
}

TEST(ZemTypeConverterTest, DatesAndDateTimes) {
    // Digits count as epoch seconds, whether they come as a JSON text or a JSON number. Zero shows
    // as midnight, so no time zone offset is added.
    EXPECT_EQ(api(converter.force_as_date_time(json("\"0\""))), "1970-01-01 00:00:00");
    EXPECT_EQ(api(converter.force_as_date_time(json("0"))), "1970-01-01 00:00:00");
    EXPECT_EQ(api(converter.force_as_date_time(json("\"2019-03-05 07:04:09\""))), "2019-03-05 07:04:09");
    // Epoch seconds past 2038 are not wrapped into 1901.
    EXPECT_EQ(api(converter.force_as_date_time(json("4102444800"))), "2100-01-01 00:00:00");
    EXPECT_EQ(api(converter.force_as_date_time(json("\"4102444800\""))), "2100-01-01 00:00:00");
    // Converting to a date drops the time of day.
    EXPECT_EQ(converter.force_as_date(DATE_TIME(2021, 2, 3, 4, 5, 6)), DATE(2021, 2, 3));
    EXPECT_EQ(converter.force_as_date(json("\"2021-02-03\"")), DATE(2021, 2, 3));
}

TEST(ZemTypeConverterTest, ValuesNoRuleTakesFailTheirTags) {
    struct row {
        const char* name;
        std::function<void()> action;
        const char* tag;
    };
    // The tag tells how far a value got. A type with no rule for the target fails with a
    // "couldnt_transform" or "not_implemented" tag, while a value whose type has a rule but whose
    // content is unfit fails with a tag such as is_integer_64. The carrier matters: the plain
    // string "1.5" has no rule for reals, though the JSON text "2.5" converts above. The NUL case
    // passes a length of 3 because the string would otherwise end at the NUL.
    const row rows[] = {
        {"int64 of 1.5", [] { converter.force_as_integer_64(json("1.5")); }, "is_integer_64"},
        {"int64 of a date", [] { converter.force_as_integer_64(DATE(2020, 1, 1)); },
         "couldnt_transform_type_to_result"},
        {"int64 of text", [] { converter.force_as_integer_64(std::string("12a")); }, "is_integer_64"},
        {"int32 of a real", [] { converter.force_as_integer_32(1.5); }, "couldnt_transform_type_to_result"},
        {"int32 of text", [] { converter.force_as_integer_32(json("\"x\"")); }, "is_integer"},
        {"natural of a real number", [] { converter.force_as_natural_64(json("1.5")); }, "not_implemented"},
        {"natural of text", [] { converter.force_as_natural_64(std::string("1")); }, "not_implemented_case"},
        {"real of text", [] { converter.force_as_real(std::string("1.5")); },
         "couldnt_transform_type_to_real"},
        {"real of a JSON text", [] { converter.force_as_real(json("\"1,5\"")); }, "is_real"},
        {"string of int64", [] { converter.force_as_string(std::int64_t{7}); },
         "couldnt_transform_type_to_result"},
        {"string of a JSON number", [] { converter.force_as_string(json("7")); },
         "couldnt_transform_type_to_result"},
        {"date-time of a date text", [] { converter.force_as_date_time(json("\"2019-03-05\"")); },
         "date_time_valid"},
        {"date-time of a real", [] { converter.force_as_date_time(json("1.5")); },
         "couldnt_transform_type_to_date_time"},
        {"date-time of a date", [] { converter.force_as_date_time(DATE(2020, 1, 1)); },
         "couldnt_transform_type_to_date_time"},
        {"date of a number", [] { converter.force_as_date(json("7")); },
         "couldnt_transform_type_to_date_time"},
        {"watt of a negative", [] { converter.force_as_watt(json("-1")); }, "valid_value (v)"},
        {"literal of JSON", [] { converter.from_value_to_db_field_string(json("{}")); },
         "unimplemented_type_conversion"},
        {"literal with NUL", [] { converter.from_value_to_db_field_string(std::string("a\0b", 3)); },
         "sql_text_without_nul_character"},
    };
    for (const row& r : rows) EXPECT_EQ(test::violated_tag(r.action), r.tag) << r.name;
}

// A number a client writes that the field's type cannot hold is refused under the same tag as an
// invalid text for that type, so the request ends before anything is stored; what fits converts.
TEST(ZemTypeConverterTest, OutOfRangeNumbersAreRefusedLikeInvalidTexts) {
    using conversion = void (*)(const FIELD_VALUE&);
    // None of these lambdas captures anything, so each converts to the function pointer type and
    // the table can pair a value with its target type.
    const conversion integer_32 = [](const FIELD_VALUE& v) { converter.force_as_integer_32(v); };
    const conversion integer_64 = [](const FIELD_VALUE& v) { converter.force_as_integer_64(v); };
    const conversion real_32 = [](const FIELD_VALUE& v) { converter.force_as_real(v); };
    const conversion real_64 = [](const FIELD_VALUE& v) { converter.force_as_real_64(v); };
    const conversion k_watt_h = [](const FIELD_VALUE& v) { converter.force_as_k_w_h(v); };
    const conversion volt = [](const FIELD_VALUE& v) { converter.force_as_volt(v); };
    const conversion ampere = [](const FIELD_VALUE& v) { converter.force_as_ampere(v); };
    const conversion watt = [](const FIELD_VALUE& v) { converter.force_as_watt(v); };
    struct row {
        const char* json;
        const char* kind;
        conversion convert;
        const char* tag;  // "" converts
    };
    // Pairs sit on both sides of a limit: 2147483647 fits 32 bits and 2147483648 does not. For
    // reals, 3.4028234e38 rounds to the largest float, while 1e39 would be infinite and is
    // refused, as are texts that spell infinity or NaN. Watts follow the 64-bit integer rule, so
    // even 1e3 is refused there: its value would fit, but it is written as a real.
    const row rows[] = {
        {R"("x")", "int32", integer_32, "is_integer"},  // an invalid text, for comparison
        {"4294967298", "int32", integer_32, "is_integer"},
        {"2147483648", "int32", integer_32, "is_integer"},
        {"-2147483649", "int32", integer_32, "is_integer"},
        {"2147483647", "int32", integer_32, ""},
        {R"("2147483648")", "int32", integer_32, "is_integer"},
        {"123456789012345678901234567890", "int64", integer_64, "is_integer_64"},
        {"-9223372036854775809", "int64", integer_64, "is_integer_64"},
        {R"("9223372036854775808")", "int64", integer_64, "is_integer_64"},
        {"9223372036854775807", "int64", integer_64, ""},
        {R"("1,5")", "real32", real_32, "is_real"},  // an invalid text, for comparison
        {"1e400", "real32", real_32, "is_real"},
        {"-1e400", "real32", real_32, "is_real"},
        {"1e39", "real32", real_32, "is_real"},
        {"-3.5e38", "real32", real_32, "is_real"},
        {"1234567890123456789012345678901234567890", "real32", real_32, "is_real"},
        {R"("1e39")", "real32", real_32, "is_real"},
        {R"("inf")", "real32", real_32, "is_real"},
        {R"("-infinity")", "real32", real_32, "is_real"},
        {R"("nan")", "real32", real_32, "is_real"},
        {"3.4028234e38", "real32", real_32, ""},
        {"123456789012345678901234567890", "real32", real_32, ""},  // beyond 64 bits, within a real
        {"1e-400", "real32", real_32, ""},                          // rounds to 0
        {"1e39", "real64", real_64, "is_real"},                     // 64-bit reals come through 32 bits
        {"1e400", "kilowatt-hours", k_watt_h, "is_real"},
        {"1e39", "volts", volt, "is_real"},
        {"1e39", "amperes", ampere, "is_real"},
        {"1e400", "watts", watt, "is_integer_64"},
        {"1e3", "watts", watt, "is_integer_64"},
    };
    for (const row& r : rows) {
        // Parsing happens outside the checked action, so the tag can only come from the
        // conversion. It also means that the parser itself must accept numbers such as 1e400.
        const FIELD_VALUE value = json(r.json);
        EXPECT_EQ(test::violated_tag([&] { r.convert(value); }), r.tag) << r.kind << " of " << r.json;
    }
    // An empty tag only proves that nothing was refused, so the results at the edges are checked
    // here: the lowest finite float, and 0 for a number too small to represent.
    EXPECT_EQ(converter.force_as_real(json("-3.4028234e38")), -std::numeric_limits<float>::max());
    EXPECT_EQ(converter.force_as_real(json("1e-400")), 0.0f);
}

TEST(ZemTypeConverterTest, SqlLiterals) {
    // The stored type decides the form. Finite numbers stand bare, 32-bit reals with six
    // significant digits (1234567 becomes 1.23457e+06) and 64-bit reals with 17, enough to read
    // the same value back. Non-finite reals, dates and texts are quoted. Each apostrophe in a text
    // is doubled, even one that already belongs to a pair, so two become four.
    const std::pair<FIELD_VALUE, std::string> rows[] = {
        {std::int64_t{42}, "42"},
        {std::int32_t{-7}, "-7"},
        {std::uint64_t{18446744073709551615u}, "18446744073709551615"},
        {0.5f, "0.5"},
        {0.1, "0.10000000000000001"},
        {std::numeric_limits<double>::quiet_NaN(), "'NaN'"},
        {-std::numeric_limits<float>::infinity(), "'-Infinity'"},
        {VOLT::make_from_real(std::numeric_limits<float>::infinity()), "'Infinity'"},
        {WATT::make_from_integer_64(1500), "1500"},
        {K_WATT_H::make_from_real_64(0.1), "0.10000000000000001"},
        {VOLT::make_from_real(230.5f), "230.5"},
        {AMPERE::make_from_real(1234567.0f), "1.23457e+06"},
        {DATE(2019, 3, 5), "'2019-03-05'"},
        {DATE_TIME(2019, 3, 5, 7, 4, 9), "'2019-03-05 07:04:09'"},
        {std::string("O'Hara"), "'O''Hara'"},
        {std::string(""), "''"},
        {WIDE_TEXT{"it''s \xF0\x9F\x98\x80"}, "'it''''s \xF0\x9F\x98\x80'"},
        {RUT::make_from_string_8("O'345678-9"), "'O''345678-9'"},
        {RUT(), "''"},
    };
    for (const auto& [value, literal] : rows)
        EXPECT_EQ(converter.from_value_to_db_field_string(value), literal);
    // With the flag set, the value is not looked at: an empty JSON object gives DEFAULT here,
    // although without the flag it fails with unimplemented_type_conversion.
    EXPECT_EQ(converter.from_value_to_db_field_string(std::int64_t{42}, true), "DEFAULT");
    EXPECT_EQ(converter.from_value_to_db_field_string(json("{}"), true), "DEFAULT");
}

}  // namespace
}  // namespace ewf
