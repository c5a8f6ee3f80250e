// Every kind of SQL literal, sent to the real server and read back unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "base/app_configuration.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "support/contract_expect.hpp"
#include "support/sql_probe.hpp"

namespace ewf {
namespace {

const ZEM_TYPE_CONVERTER converter;

// The text is placed in a query by select_value, so what comes back shows how the server itself
// reads the literal.
std::string literal(const FIELD_VALUE& value) {
    return converter.from_value_to_db_field_string(value);
}

TEST(SqlLiteralsTest, HostileTextsComeBackUnchanged) {
    test::SQL_PROBE probe(APP_CONFIGURATION::app_instance().db_connection());
    // Texts with a meaning to some layer on the way: quotes and backslashes for the SQL parser, ?
    // and braces for ODBC's parameter markers and escape clauses, then comments, statement ends
    // and dollar quoting.
    const std::string texts[] = {
        "'",
        "''",
        "\\",
        "\\'",
        "?",
        "{fn now()}",
        "{d '2019-01-01'}",
        "--",
        ";",
        "$$",
        "x'); DROP TABLE t; --",
        "O'Hara",
        "\xF0\x9F\x98\x80 4-byte",
        "line\nbreak",
        "tab\there",
        "",
        "caf\xC3\xA9",
        "%_",
    };
    for (const std::string& text : texts) {
        auto value = probe.select_value(literal(text));
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(std::get<ODBC_TEXT>(*value).text, text);
        EXPECT_EQ(std::get<ODBC_TEXT>(*probe.select_value(literal(WIDE_TEXT{text}))).text, text);
    }
}

TEST(SqlLiteralsTest, NumbersDatesAndValueTypes) {
    test::SQL_PROBE probe(APP_CONFIGURATION::app_instance().db_connection());
    // Bare integers need no cast: PostgreSQL types -7 as a 32-bit integer and 9000000000, which is
    // past 2147483647, as a 64-bit one. The literals below are cast to get the type that std::get
    // expects.
    EXPECT_EQ(std::get<std::int32_t>(*probe.select_value(literal(std::int32_t{-7}))), -7);
    EXPECT_EQ(std::get<std::int64_t>(*probe.select_value(literal(std::int64_t{9000000000}))), 9000000000);
    EXPECT_EQ(
        std::get<std::int64_t>(*probe.select_value(literal(WATT::make_from_integer_64(1500)) + "::bigint")),
        1500);
    // Equality is exact, so the literal must carry enough digits to restore the same double; 0.1,
    // for one, has no exact binary form.
    for (double real : {0.1, 1234.5677490234375, 1e21, 2.5e-300}) {
        EXPECT_EQ(std::get<double>(*probe.select_value(literal(real) + "::float8")), real);
        EXPECT_EQ(
            std::get<double>(*probe.select_value(literal(K_WATT_H::make_from_real_64(real)) + "::float8")),
            real);
    }
    // "%g" keeps six digits: what the 32-bit column stores.
    EXPECT_EQ(std::get<float>(*probe.select_value(literal(0.5f) + "::float4")), 0.5f);
    EXPECT_EQ(std::get<float>(*probe.select_value(literal(VOLT::make_from_real(230.5f)) + "::float4")),
              230.5f);
    // With six digits 1234567 is written as 1.23457e+06, so 1234570 comes back.
    EXPECT_EQ(std::get<float>(*probe.select_value(literal(AMPERE::make_from_real(1234567.0f)) + "::float4")),
              1234570.0f);
    EXPECT_EQ(std::get<DATE>(*probe.select_value(literal(DATE(2019, 3, 5)) + "::date")), DATE(2019, 3, 5));
    EXPECT_EQ(
        std::get<DATE_TIME>(*probe.select_value(literal(DATE_TIME(2040, 3, 5, 7, 4, 9)) + "::timestamp")),
        DATE_TIME(2040, 3, 5, 7, 4, 9));
    EXPECT_TRUE(std::isinf(std::get<double>(*probe.select_value(literal(INFINITY) + "::float8"))));
}

TEST(SqlLiteralsTest, TextWithNulIsRefusedNotCut) {
    // The explicit length 3 keeps the NUL inside the string; built from the pointer alone it would
    // end after "a".
    EXPECT_EQ(test::violated_tag([] { literal(std::string("a\0b", 3)); }), "sql_text_without_nul_character");
}

}  // namespace
}  // namespace ewf
