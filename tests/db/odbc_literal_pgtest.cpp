/*
 * Checks that `sql_literal` quotes awkward texts so that the server reads back exactly the same
 * bytes. Each text makes two trips: straight through a SELECT, then into a table by ODBC_CHANGE
 * and out again by id.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc_change.hpp"
#include "support/odbc_test_env.hpp"

namespace ewf::test {
namespace {

using OdbcLiteralTest = ODBC_PG_TEST;

// Texts that would change meaning if any layer between us and the server rewrote them:
// backslash escapes, ODBC escape clauses, parameter markers, comments, dollar quoting.
const std::string hostile_texts[] = {
    "'",
    "''",
    "\\",
    "\\'",
    "O'Brien",
    "?",
    "a ? b ?",
    "{fn now()}",
    "{d '2019-01-01'}",
    "{call x}",
    "--",
    "x'); DROP TABLE odbc_literal; --",
    ";",
    "$$",
    "$tag$ x $tag$",
    "/* not a comment */",
    "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E \xE2\x82\xAC \xC3\xA9",
    "line\nbreak\r\n",
    "tab\there",
    "\\n \\t \\\\",
    "",
};

TEST_F(OdbcLiteralTest, HostileTextsComeBackUnchangedFromLiterals) {
    run("CREATE TEMP TABLE odbc_literal (id integer, content text)");
    ODBC_CHANGE change;
    int id = 0;
    for (const std::string& text : hostile_texts) {
        ++id;
        // The comparison is with an ODBC_TEXT value, so the empty text has to return as an empty
        // text and not as a null.
        EXPECT_EQ(scalar("SELECT " + sql_literal(text)), ODBC_VALUE(ODBC_TEXT{text})) << text;
        change.modify("INSERT INTO odbc_literal VALUES (" + std::to_string(id) + ", " + sql_literal(text) +
                      ")");
        ASSERT_TRUE(change.status().is_ok()) << text << ": " << change.status().error_message();
        EXPECT_EQ(scalar("SELECT content FROM odbc_literal WHERE id = " + std::to_string(id)),
                  ODBC_VALUE(ODBC_TEXT{text}))
            << text;
    }
    // One row for each text shows that the embedded `DROP TABLE` stayed data and that no literal
    // added or removed rows. The count is a bigint in PostgreSQL, hence the 64-bit value.
    EXPECT_EQ(scalar("SELECT count(*) FROM odbc_literal"), ODBC_VALUE(std::int64_t{id}));
    run("DROP TABLE odbc_literal");
}

}  // namespace
}  // namespace ewf::test
