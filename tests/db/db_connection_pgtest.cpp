/*
 * Checks the one DB_CONNECTION that APP_CONFIGURATION hands out, and the queries and updates that
 * SQL_PROBE runs over it. Asking for db_connection() also opens a closed connection and sets its
 * schema, so the tests trigger a connect simply by fetching it. The connection object is shared by
 * the tests of a process: those that disconnect it fetch it again before they end, which leaves it
 * open for the next one. Outcomes are read from the connection or probe itself, from captured log
 * lines, and from the tag of the contract that a forbidden call violates.
 */
#include "persistence/connection/db_connection.hpp"

#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/odbc_test_env.hpp"
#include "support/sql_probe.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

TEST(DbConnectionTest, ConnectSetsTheSchemaAndReconnectsAfterDisconnect) {
    // The capture has to exist before db_connection() is called, because the connect messages
    // checked below are logged during that call. They appear only if the connection was still
    // closed at this point.
    test::LOG_CAPTURE log;
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    ASSERT_TRUE(connection.is_connected());
    EXPECT_TRUE(log.has("(DB_CONNECTION):connect->setting datasource with:" +
                        std::string(std::getenv("EWF_TEST_DSN"))));
    EXPECT_TRUE(log.has(
        "(DB_CONNECTION):connect->connecting session_control for DB_CONNECTION, it wasn't connected"));
    // SET touches no rows, so a successful schema change reports modified:0.
    EXPECT_TRUE(
        log.has("(DB_CONNECTION):set_used_schema->Success:set_used_schema with (SET search_path TO test;)=> "
                "Updated successfully modified:0 qry:SET search_path TO test;"));
    // Kept to show further down that a reconnect reuses the same session control instead of
    // creating another one.
    const ODBC_SESSION_CONTROL* control = connection.session_control();

    test::SQL_PROBE probe(connection);
    probe.query("SELECT current_schema()");
    // Rows count from 0 but columns from 1, so this is the only column of the first row. std::get
    // throws if the value is not held as text.
    EXPECT_EQ(std::get<ODBC_TEXT>(*probe.rows.at(0).value(1)).text, "test");

    // Emptied so that the lines searched next can only stem from the disconnect.
    log.lines.clear();
    connection.disconnect();
    EXPECT_FALSE(connection.is_connected());
    EXPECT_TRUE(log.has("(DB_CONNECTION):DB Connection disconnected"));
    // Disconnecting has the precondition is_connected, so a second call in a row is a contract
    // violation and not a silent no-op.
    EXPECT_EQ(test::violated_tag([&] { connection.disconnect(); }), "is_connected");

    // Fetching the connection is enough to reopen it; no explicit connect() is needed.
    DB_CONNECTION& again = APP_CONFIGURATION::app_instance().db_connection();
    EXPECT_EQ(&again, &connection);
    EXPECT_EQ(again.session_control(), control);
    EXPECT_TRUE(again.is_connected());
}

// The restart kills the server side of a connection that still sits in the pool. The next connect
// may draw that dead connection, and the schema statement is the first to notice; the caller must
// see neither an error nor a missing schema.
TEST(DbConnectionTest, AfterAServerRestartTheSchemaStatementReplacesTheDeadPooledConnection) {
    if (test::odbc_test_variable("EWF_TEST_STACK").empty()) GTEST_SKIP() << "EWF_TEST_STACK is not set";
    APP_CONFIGURATION::app_instance().db_connection().disconnect();  // its connection waits in the pool
    const std::optional<std::string> failure = test::restart_test_cluster();
    // The streamed text is evaluated only when the assertion fails, so the optional is
    // dereferenced only when it holds a reason.
    ASSERT_FALSE(failure.has_value()) << *failure;

    test::LOG_CAPTURE log;
    // Only the reconnect lies between the start and the end of this capture, so output of the
    // restart itself cannot disturb the check.
    testing::internal::CaptureStderr();
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("ERROR"), std::string::npos);
    EXPECT_TRUE(connection.is_connected());
    EXPECT_FALSE(connection.has_error());
    EXPECT_TRUE(
        log.has("(DB_CONNECTION):set_used_schema->Success:set_used_schema with (SET search_path TO test;)=> "
                "Updated successfully modified:0 qry:SET search_path TO test;"));
    // Replacing the dead connection must not leave a line of error priority in the log either.
    for (const auto& line : log.lines) EXPECT_NE(line.priority, log_priority::error) << line.text;
    test::SQL_PROBE probe(connection);
    probe.query("SELECT current_schema()");
    EXPECT_EQ(std::get<ODBC_TEXT>(*probe.rows.at(0).value(1)).text, "test");
}

TEST(DbConnectionTest, ConnectWhileConnectedOnlySetsTheSchemaAgain) {
    // Fetched before the capture starts, so that a connect caused by this line is not mistaken for
    // one caused by connect() below.
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    test::LOG_CAPTURE log;
    connection.connect();
    EXPECT_FALSE(log.has(
        "(DB_CONNECTION):connect->connecting session_control for DB_CONNECTION, it wasn't connected"));
    EXPECT_TRUE(connection.last_success_message().has_value());
}

TEST(DbConnectionTest, ServicesNeedAConnectedConnection) {
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    connection.disconnect();
    // The probe's constructor already demands an open connection; no statement is needed to
    // violate the contract.
    EXPECT_EQ(test::violated_tag([&] { test::SQL_PROBE probe(connection); }), "valid_db_connection");
    // Reopens the shared connection for whatever test runs next in this process.
    APP_CONFIGURATION::app_instance().db_connection();
}

TEST(DbServiceOperationsTest, QueriesVisitEveryRow) {
    test::SQL_PROBE probe(APP_CONFIGURATION::app_instance().db_connection());
    probe.query("SELECT n FROM generate_series(1, 3) AS n");
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.rows.size(), 3u);
    // A query without rows is a valid answer: the three rows of the previous query are gone and no
    // error is raised.
    probe.query("SELECT 1 WHERE false");
    EXPECT_EQ(probe.starts, 1);
    EXPECT_TRUE(probe.rows.empty());
    EXPECT_EQ(probe.last_query(), "SELECT 1 WHERE false");
}

TEST(DbServiceOperationsTest, ModifyingStatementsReportTheirRows) {
    test::TEST_UNIT_OF_WORK work;
    test::SQL_PROBE probe(APP_CONFIGURATION::app_instance().db_connection());
    test::LOG_CAPTURE log;
    // Creating the table only if absent and then emptying it gives the same start whether or not
    // an earlier run left it behind.
    probe.update("CREATE TABLE IF NOT EXISTS probe_rows (id serial PRIMARY KEY, name text)");
    probe.update("DELETE FROM probe_rows");
    probe.update("INSERT INTO probe_rows (name) VALUES ('a'), ('b')");
    EXPECT_EQ(probe.last_success_message(), "Updated successfully modified:2");
    EXPECT_TRUE(log.has(
        "(SQL_PROBE):execute_update->Success:Updated successfully modified:2 qry:INSERT INTO probe_rows "
        "(name) VALUES ('a'), ('b')"));
    // Serial keys start at 1, so no row matches; changing zero rows still counts as success.
    probe.update("UPDATE probe_rows SET name = 'c' WHERE id < 0");
    EXPECT_EQ(probe.last_success_message(), "Updated successfully modified:0");
    probe.update("DROP TABLE probe_rows");
}

TEST(DbServiceOperationsTest, RejectedStatementsEndTheRequest) {
    test::TEST_UNIT_OF_WORK work;
    test::SQL_PROBE probe(APP_CONFIGURATION::app_instance().db_connection());
    test::LOG_CAPTURE log;
    ::testing::internal::CaptureStderr();
    // A failed update ends in a contract violation, yet the probe keeps the error, so its message
    // can be examined afterwards.
    EXPECT_EQ(test::violated_tag([&] { probe.update("UPDATE no_such_table SET x = 1"); }),
              "base_update_is_ok_not_ok");
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(probe.has_error());
    const std::string& message = probe.last_error()->message();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The rest of the message carries 42P01, PostgreSQL's state for an undefined
    // table.
    EXPECT_EQ(message.rfind("Error updating qry:UPDATE no_such_table SET x = 1-code:", 0), 0u) << message;
    EXPECT_NE(message.find("-msg:42P01"), std::string::npos) << message;
    EXPECT_NE(err.find("no_such_table"), std::string::npos);  // the trace

    ::testing::internal::CaptureStderr();
    // Reads fail under another tag than updates, and their error text names the query instead of
    // the state.
    EXPECT_EQ(test::violated_tag([&] { probe.query("SELECT * FROM no_such_table"); }), "error_not_happening");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(probe.last_error()->out(),
              "ODBC_ERROR:Error while retreiving item from DB query not ok:SELECT * FROM no_such_table");
    EXPECT_EQ(probe.last_query(), "SELECT * FROM no_such_table");
    work.work().discard();  // as the service does with a request that failed
}

}  // namespace
}  // namespace ewf
