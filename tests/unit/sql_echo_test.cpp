// A statement as log lines repeat it: the program's text whole, each text literal's content cut to
// the echo bound.
#include "persistence/sql/sql_echo.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/bounded_echo.hpp"

namespace ewf {
namespace {

TEST(SqlEchoTest, EachTextLiteralIsCutToTheEchoBoundAndTheRestKeptWhole) {
    const std::string long_text(echo_bound + 1, 'x');
    const std::string cut = std::string(echo_bound, 'x') + "...";
    const std::string long_sql = "SELECT " + std::string(3 * echo_bound, ' ') + "1";
    const struct {
        const char* what;
        std::string sql;
        std::string echo;
    } cases[] = {
        {"empty", "", ""},
        {"no literal, longer than the bound", long_sql, long_sql},
        {"short literals", "UPDATE t SET a = 'x', b = '' WHERE id = 1",
         "UPDATE t SET a = 'x', b = '' WHERE id = 1"},
        {"a long literal", "INSERT INTO t(a,b) VALUES ('" + long_text + "',7);",
         "INSERT INTO t(a,b) VALUES ('" + cut + "',7);"},
        {"two long literals", "VALUES ('" + long_text + "','" + long_text + "')",
         "VALUES ('" + cut + "','" + cut + "')"},
        // A quote written twice belongs to the literal: what follows it is still cut.
        {"a doubled quote inside", "VALUES ('O''Brien" + long_text + "', 'a')",
         "VALUES ('O''Brien" + std::string(echo_bound - 8, 'x') + "...', 'a')"},
        {"an unterminated literal", "VALUES ('" + long_text, "VALUES ('" + cut},
        {"a quote that ends the text", "SELECT '", "SELECT '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sql_echo(c.sql), c.echo);
    }
}

}  // namespace
}  // namespace ewf
