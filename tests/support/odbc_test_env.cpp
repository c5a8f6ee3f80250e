/*
 * Connects tests to a PostgreSQL server through the ODBC classes, with everything specific to the
 * machine taken from environment variables. The fixture builds the application first and then a
 * session control; its query helpers make a selection or change without naming a connection and so
 * rely on that session being current. Rows come back through a collector that the selection calls
 * while it loads its result.
 */
#include "support/odbc_test_env.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_selection.hpp"

namespace ewf::test {

void ODBC_ROW_COLLECTOR::start() {
    ++start_count;
}

void ODBC_ROW_COLLECTOR::execute() {
    // The row is copied, since the pointer belongs to the selection's cursor and the collector's
    // rows are used after the load.
    const ODBC_ROW* row = selection_.cursor();
    ASSERT_NE(row, nullptr);
    rows.push_back(*row);
}

std::string odbc_test_variable(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty look the same to callers, and getenv's null never reaches the string
    // constructor.
    return value == nullptr ? std::string() : std::string(value);
}

std::unique_ptr<ODBC_APPLICATION> make_odbc_test_application(ODBC_CONNECTION_POOLING pooling) {
    auto application = std::make_unique<ODBC_APPLICATION>(pooling);
    application->set_data_source(odbc_test_variable("EWF_TEST_DSN"));
    application->login(odbc_test_variable("EWF_TEST_DB_USER"), odbc_test_variable("EWF_TEST_DB_PASSWORD"));
    application->set_base();
    return application;
}

std::string sql_literal(std::string_view text) {
    std::string literal = "'";
    for (const char character : text) {
        literal += character;
        // The quote itself was added just before, so this makes it two: O'Brien becomes
        // 'O''Brien'.
        if (character == '\'') literal += '\'';
    }
    return literal + "'";
}

// Answers nullopt on success and a message otherwise. A fast shutdown cuts off open sessions, the
// calling test's own included, so these must connect again.
std::optional<std::string> restart_test_cluster() {
    const std::string stack = odbc_test_variable("EWF_TEST_STACK");
    if (stack.empty()) return std::string("EWF_TEST_STACK is not set");
    char output_path[] = "/tmp/odbc_restart_XXXXXX";
    const int output = mkstemp(output_path);
    if (output < 0) return std::string("cannot make a file for pg_ctl's output");
    // Just the unique name is needed from here on: the shell opens the file again for its
    // redirection.
    close(output);
    // -l keeps the server's own output in the cluster's log: inherited, our standard output would
    // tie the server to this process.
    const std::string command = "runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D '" + stack +
                                "/pg/data' -l '" + stack + "/pg/postgres.log' -m fast -w restart >'" +
                                output_path + "' 2>&1 </dev/null";
    // system waits for the command, and pg_ctl -w for the server, so the output is complete when
    // it is read below.
    const int status = std::system(command.c_str());
    std::ifstream written(output_path);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    std::remove(output_path);
    if (status != 0) return "pg_ctl restart failed: " + text;
    return std::nullopt;
}

void ODBC_PG_TEST::SetUp() {
    // The skip leaves SetUp before control_ is made, yet TearDown still runs, hence its null
    // check.
    if (odbc_test_variable("EWF_TEST_DSN").empty()) GTEST_SKIP() << "EWF_TEST_DSN is not set";
    application_ = make_odbc_test_application();
    control_ = std::make_unique<ODBC_SESSION_CONTROL>();
    control_->connect();
    ASSERT_TRUE(control_->status().is_ok()) << control_->status().error_message();
}

void ODBC_PG_TEST::TearDown() {
    if (control_ && control_->is_connected()) control_->disconnect();
}

std::vector<ODBC_ROW> ODBC_PG_TEST::rows_of(std::string_view query) {
    ODBC_SELECTION selection;
    ODBC_ROW_COLLECTOR collector(selection);
    // The collector must be attached before load_result, which drives it row by row.
    selection.set_action(collector);
    selection.query(query);
    // EXPECT and not ASSERT, because ASSERT returns without a value and works in void functions
    // alone; after a failure the rows collected so far are answered.
    EXPECT_TRUE(selection.status().is_ok()) << query << ": " << selection.status().error_message();
    selection.load_result();
    EXPECT_TRUE(selection.status().is_ok()) << query << ": " << selection.status().error_message();
    return collector.rows;
}

std::optional<ODBC_VALUE> ODBC_PG_TEST::scalar(std::string_view query) {
    const std::vector<ODBC_ROW> rows = rows_of(query);
    // Two rows or none are a test failure, not a choice of the first. Columns count from 1, hence
    // value(1) below.
    if (rows.size() != 1 || rows.front().column_count() < 1) {
        ADD_FAILURE() << query << ": expected one row, got " << rows.size();
        return std::nullopt;
    }
    return rows.front().value(1);
}

void ODBC_PG_TEST::run(std::string_view statement) {
    ODBC_CHANGE change;
    change.modify(statement);
    EXPECT_TRUE(change.status().is_ok()) << statement << ": " << change.status().error_message();
}

}  // namespace ewf::test
