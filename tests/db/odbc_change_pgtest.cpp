/*
 * Runs statements against a live PostgreSQL server through ODBC_CHANGE and checks the status, the
 * affected row count and the warning text that each one leaves. One object sends several
 * statements in turn, so the checks also show that a result replaces the one before it. The
 * temporary tables belong to the session, so the statements of a test depend on their order and on
 * staying on one connection.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc_change.hpp"
#include "support/odbc_test_env.hpp"

namespace ewf::test {
namespace {

using OdbcChangeTest = ODBC_PG_TEST;

TEST_F(OdbcChangeTest, ModifyReportsTheAffectedRowsAndMatchingNothingIsSuccess) {
    ODBC_CHANGE change;
    EXPECT_TRUE(change.status().is_ok());
    EXPECT_TRUE(change.is_affected_row_count_supported());
    EXPECT_EQ(change.affected_row_count(), 0);

    // Each count follows from the rows the earlier steps left: three rows go in, `n >= 2` matches
    // rows 2 and 3, and the fourth row makes the later DELETE report 4. The zero steps after
    // non-zero ones would fail if an old count were kept.
    const struct {
        const char* statement;
        std::int64_t affected;
    } steps[] = {
        {"CREATE TEMP TABLE odbc_change (n integer, label text)", 0},
        {"INSERT INTO odbc_change VALUES (1, 'a'), (2, 'b'), (3, 'c')", 3},
        {"UPDATE odbc_change SET label = 'x' WHERE n >= 2", 2},
        {"UPDATE odbc_change SET label = 'y' WHERE n > 100", 0},
        {"DELETE FROM odbc_change WHERE n > 100", 0},
        {"INSERT INTO odbc_change VALUES (4, 'd') RETURNING n", 1},
        {"DELETE FROM odbc_change", 4},
        {"DELETE FROM odbc_change", 0},
        {"DROP TABLE odbc_change", 0},
    };
    for (const auto& step : steps) {
        change.modify(step.statement);
        EXPECT_TRUE(change.status().is_ok()) << step.statement << ": " << change.status().error_message();
        EXPECT_EQ(change.affected_row_count(), step.affected) << step.statement;
    }
}

TEST_F(OdbcChangeTest, ANewChangeIsOkBeforeSendingExactlyWhileItsSessionIsConnected) {
    ODBC_CHANGE failed;
    failed.modify("DELETE FROM odbc_no_such_table");
    ASSERT_FALSE(failed.status().is_ok());
    ODBC_CHANGE after_a_failure;
    EXPECT_TRUE(after_a_failure.status().is_ok());

    // With nothing sent, the status follows the session: the same object is not ok while
    // disconnected and ok again once the session connects. The failed statement above does not
    // carry over to a new object.
    control().disconnect();
    ODBC_CHANGE unsent;
    EXPECT_FALSE(unsent.status().is_ok());
    EXPECT_EQ(unsent.status().error_message(), "the session is not connected");
    control().connect();
    EXPECT_TRUE(unsent.status().is_ok()) << unsent.status().error_message();
}

TEST_F(OdbcChangeTest, AFailedModifyReportsNoAffectedRows) {
    ODBC_CHANGE change;
    change.modify("CREATE TEMP TABLE odbc_failed (n integer PRIMARY KEY)");
    change.modify("INSERT INTO odbc_failed VALUES (1), (2)");
    ASSERT_EQ(change.affected_row_count(), 2);
    // Key 1 is already stored, so the server refuses the row with SQLSTATE 23505, a unique
    // violation. The count was 2 just before, so the 0 expected below proves that a failure resets
    // it.
    change.modify("INSERT INTO odbc_failed VALUES (1)");
    EXPECT_FALSE(change.status().is_ok());
    // `rfind` with position 0 matches only at the start of the message, so the SQLSTATE has to
    // come first and the rest of the text is left open.
    EXPECT_EQ(change.status().error_message().rfind("23505: ", 0), 0U) << change.status().error_message();
    EXPECT_EQ(change.affected_row_count(), 0);
    change.modify("DROP TABLE odbc_failed");
    EXPECT_TRUE(change.status().is_ok()) << change.status().error_message();
}

TEST_F(OdbcChangeTest, AStatementThatSucceedsWithInformationIsOkAndCarriesTheWarning) {
    // The warning text is the SQLSTATE, then the server's severity and message. `SELECT 1` stands
    // last on purpose: its empty warning shows that the text of the statement before it is gone.
    const struct {
        const char* statement;
        const char* warning;
    } cases[] = {
        {"DROP TABLE IF EXISTS odbc_nothing_here",
         "00000: NOTICE: table \"odbc_nothing_here\" does not exist, skipping"},
        {"DO $$BEGIN RAISE WARNING 'careful'; END$$", "01000: WARNING: careful"},
        {"SELECT 1", ""},
    };
    ODBC_CHANGE change;
    for (const auto& c : cases) {
        change.modify(c.statement);
        EXPECT_TRUE(change.status().is_ok()) << c.statement << ": " << change.status().error_message();
        EXPECT_EQ(change.status().warning_message(), c.warning) << c.statement;
    }
}

}  // namespace
}  // namespace ewf::test
