/*
 * Runs SQL on a live PostgreSQL through ODBC_SELECTION and checks what reaches the collector
 * attached as its action. The order of calls matters: a selection is made, the collector is built
 * on it and set as its action, query sends the statement and leaves its result pending, and
 * load_result then fetches and feeds the collector. The tests read the outcome from start_count,
 * the collected rows, the status and the cursor. Statements that only prepare or remove tables go
 * through the fixture's run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc_selection.hpp"
#include "support/odbc_test_env.hpp"

namespace ewf::test {
namespace {

using OdbcSelectionTest = ODBC_PG_TEST;

// A count of zero or less gives an empty string.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(OdbcSelectionTest, LoadResultStartsOnceAndExecutesPerRow) {
    // A temporary table is visible only in the server session that made it, so run and the
    // selection have to work on the same session. It also lasts as long as that session, so
    // without the DROP a later CREATE of the same name there would fail.
    run("CREATE TEMP TABLE odbc_rows (id integer, label text, amount double precision, day date)");
    run("INSERT INTO odbc_rows VALUES (1, 'one', 1.5, DATE '2019-01-31'), (2, NULL, NULL, NULL),"
        " (3, 'thr\xC3\xA9\xF0\x9F\x98\x80', -2.25, DATE '2020-02-29')");
    ODBC_SELECTION selection;
    ODBC_ROW_COLLECTOR collector(selection);
    selection.set_action(collector);
    // No cursor exists until load_result has run; the same check is made after the load, with the
    // opposite outcome.
    EXPECT_EQ(selection.cursor(), nullptr);

    selection.query("SELECT id, label, amount, day FROM odbc_rows ORDER BY id");
    ASSERT_TRUE(selection.status().is_ok()) << selection.status().error_message();
    selection.load_result();
    ASSERT_TRUE(selection.status().is_ok()) << selection.status().error_message();
    run("DROP TABLE odbc_rows");

    EXPECT_EQ(collector.start_count, 1);
    // ASSERT ends the test here if rows are missing, so the indexing below stays within the
    // vector.
    ASSERT_EQ(collector.rows.size(), 3U);
    const ODBC_ROW& first = collector.rows[0];
    ASSERT_EQ(first.column_count(), 4);
    // Columns count from 1, unlike the vector of rows, which counts from 0.
    EXPECT_EQ(first.column_name(1), "id");
    EXPECT_EQ(first.column_name(4), "day");
    EXPECT_EQ(first.value(1), ODBC_VALUE(std::int32_t{1}));
    EXPECT_EQ(first.value(2), ODBC_VALUE(ODBC_TEXT{"one"}));
    EXPECT_EQ(first.value(3), ODBC_VALUE(1.5));
    EXPECT_EQ(first.value(4), ODBC_VALUE(DATE(2019, 1, 31)));
    const ODBC_ROW& second = collector.rows[1];
    EXPECT_EQ(second.value(1), ODBC_VALUE(std::int32_t{2}));
    // A NULL column comes back as an empty optional rather than as a zero or an empty text.
    for (int position = 2; position <= 4; ++position)
        EXPECT_EQ(second.value(position), std::nullopt) << position;
    const ODBC_ROW& third = collector.rows[2];
    EXPECT_EQ(third.value(2), ODBC_VALUE(ODBC_TEXT{"thr\xC3\xA9\xF0\x9F\x98\x80"}));
    EXPECT_EQ(third.value(3), ODBC_VALUE(-2.25));
    EXPECT_EQ(third.value(4), ODBC_VALUE(DATE(2020, 2, 29)));
    // Exhausted: the last fetch found no row.
    ASSERT_NE(selection.cursor(), nullptr);
    EXPECT_TRUE(selection.cursor()->is_empty());
}

TEST_F(OdbcSelectionTest, AQueryWithoutRowsStartsOnceAndNeverExecutes) {
    run("CREATE TEMP TABLE odbc_empty (n integer)");
    const char* queries[] = {
        "SELECT 1 AS n WHERE false", "SELECT n FROM odbc_empty",
        "UPDATE odbc_empty SET n = 1",  // no result set, and SQL_NO_DATA
        "SET search_path TO DEFAULT",   // no result set
    };
    for (const char* query : queries) {
        // A new selection for each query gives a null cursor and a start count of zero to begin
        // with.
        ODBC_SELECTION selection;
        ODBC_ROW_COLLECTOR collector(selection);
        selection.set_action(collector);
        selection.query(query);
        ASSERT_TRUE(selection.status().is_ok()) << query << ": " << selection.status().error_message();
        EXPECT_EQ(selection.cursor(), nullptr) << query;
        selection.load_result();

        EXPECT_TRUE(selection.status().is_ok()) << query << ": " << selection.status().error_message();
        EXPECT_EQ(collector.start_count, 1) << query;
        EXPECT_TRUE(collector.rows.empty()) << query;
        ASSERT_NE(selection.cursor(), nullptr) << query;
        // The SELECTs do have a column n, yet the cursor reports 0 columns when no row came back,
        // so column data cannot be taken from an empty load.
        EXPECT_EQ(selection.cursor()->column_count(), 0) << query;
        // Loaded already: nothing is pending any more.
        selection.load_result();
        EXPECT_EQ(collector.start_count, 1) << query;
    }
    run("DROP TABLE odbc_empty");
}

TEST_F(OdbcSelectionTest, ColumnsComeBackAsTheValueKindOfTheirSqlType) {
    // Longer than one piece of SQLGetData, with surrogate pairs at odd positions so that piece
    // boundaries fall inside a pair.
    const std::string long_text = "x" + repeated("\xF0\x9F\x98\x80", 5000);
    // An empty optional stands for SQL NULL, which keeps it apart from the empty text of ''. The
    // lowest 32-bit integer is written as -2147483647 - 1 because 2147483648 does not fit an int.
    // Timestamps keep milliseconds only, so .123456 is expected as 123, and char(3) pads 'ab' to
    // three characters. The long text is 1 + 5000 * 4 = 20001 bytes.
    const struct {
        std::string expression;
        std::optional<ODBC_VALUE> expected;
    } cases[] = {
        {"CAST(NULL AS integer)", std::nullopt},
        {"CAST(NULL AS text)", std::nullopt},
        {"CAST(NULL AS timestamp)", std::nullopt},
        {"CAST(-32768 AS smallint)", ODBC_VALUE(std::int32_t{-32768})},
        {"CAST(-2147483648 AS integer)", ODBC_VALUE(std::int32_t{-2147483647 - 1})},
        {"CAST(9223372036854775807 AS bigint)", ODBC_VALUE(std::int64_t{9223372036854775807})},
        {"CAST(0.1 AS real)", ODBC_VALUE(0.1F)},
        {"CAST(0.1 AS double precision)", ODBC_VALUE(0.1)},
        {"CAST(1e300 AS float8)", ODBC_VALUE(1e300)},
        {"CAST(12.25 AS numeric(10,2))", ODBC_VALUE(12.25)},
        {"CAST(-0.5 AS decimal)", ODBC_VALUE(-0.5)},
        {"''", ODBC_VALUE(ODBC_TEXT{""})},
        {"CAST('x' AS varchar(5))", ODBC_VALUE(ODBC_TEXT{"x"})},
        {"CAST('ab' AS char(3))", ODBC_VALUE(ODBC_TEXT{"ab "})},
        {"'\xF0\x9D\x84\x9E clef, \xF0\x9F\x98\x80 smile'",
         ODBC_VALUE(ODBC_TEXT{"\xF0\x9D\x84\x9E clef, \xF0\x9F\x98\x80 smile"})},
        {"'" + long_text + "'", ODBC_VALUE(ODBC_TEXT{long_text})},
        {"DATE '2019-03-05'", ODBC_VALUE(DATE(2019, 3, 5))},
        {"DATE '0001-01-01'", ODBC_VALUE(DATE(1, 1, 1))},
        {"TIMESTAMP '2023-12-15 22:04:05.123456'", ODBC_VALUE(DATE_TIME(2023, 12, 15, 22, 4, 5, 123))},
        {"TIMESTAMP '2024-02-29 00:00:00.999'", ODBC_VALUE(DATE_TIME(2024, 2, 29, 0, 0, 0, 999))},
        {"TIMESTAMP '1969-12-31 23:59:59'", ODBC_VALUE(DATE_TIME(1969, 12, 31, 23, 59, 59))},
        // Types with no value kind of their own are read as text.
        {"TIME '12:34:56'", ODBC_VALUE(ODBC_TEXT{"12:34:56"})},
        {"INTERVAL '1 day'", ODBC_VALUE(ODBC_TEXT{"1 day"})},
        {"ARRAY[1, 2]", ODBC_VALUE(ODBC_TEXT{"{1,2}"})},
        // psqlODBC describes booleans as text unless the data source sets BoolsAsChar=0.
        {"true", ODBC_VALUE(ODBC_TEXT{"1"})},
    };
    for (const auto& c : cases) {
        const std::string query = "SELECT " + c.expression;
        // The query is cut to 80 characters in the message because the long text would otherwise
        // flood it.
        EXPECT_EQ(scalar(query), c.expected) << query.substr(0, 80);
    }
}

TEST_F(OdbcSelectionTest, ColumnsWithoutANameAndRepeatedNamesAreKeptByPosition) {
    // Two columns share a name and hold 1 and 2, so reading position 2 as 2 shows that the look-up
    // does not go by name.
    const std::vector<ODBC_ROW> rows = rows_of("SELECT 1 AS \"n\xC3\xA4me\", 2 AS \"n\xC3\xA4me\", 3");
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_EQ(rows.front().column_count(), 3);
    EXPECT_EQ(rows.front().column_name(1), "n\xC3\xA4me");
    EXPECT_EQ(rows.front().column_name(2), "n\xC3\xA4me");
    EXPECT_EQ(rows.front().value(2), ODBC_VALUE(std::int32_t{2}));
    // PostgreSQL names an unnamed column itself.
    EXPECT_EQ(rows.front().column_name(3), "?column?");
}

TEST_F(OdbcSelectionTest, TerminateClosesTheStatementAndTheSelectionCanQueryAgain) {
    ODBC_SELECTION selection;
    ODBC_ROW_COLLECTOR collector(selection);
    selection.set_action(collector);
    selection.query("SELECT generate_series(1, 3)");
    // Drops the pending result, so the load_result that follows finds nothing to do and does not
    // even start the action.
    selection.terminate();
    selection.load_result();
    EXPECT_EQ(collector.start_count, 0);

    selection.query("SELECT generate_series(1, 2)");
    selection.load_result();
    EXPECT_TRUE(selection.status().is_ok()) << selection.status().error_message();
    // The count is 1 and the rows are 2 although two queries were sent: the three rows of the
    // terminated one never reached the collector.
    EXPECT_EQ(collector.start_count, 1);
    EXPECT_EQ(collector.rows.size(), 2U);
}

}  // namespace
}  // namespace ewf::test
