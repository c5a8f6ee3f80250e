/*
 * Drives the service from outside over HTTP while this process prepares and checks the same
 * database through its own connection. SetUp writes this process's configuration, lays out the
 * tables and then starts the service; TearDown stops the service before it touches the tables.
 * query_rows renders rows as text for comparison. The lock methods keep a transaction open in
 * lock_work_, so that a test can hold up the service's statements, see that one waits, and let it
 * go on.
 */
#include "support/service_tables_test.hpp"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "base/app_configuration.hpp"
#include "persistence/connection/db_connection.hpp"
#include "support/db_test_stack.hpp"
#include "support/import_files.hpp"
#include "support/sql_probe.hpp"
#include "support/test_configuration.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf::test {

namespace {
// One column as psql would print it unaligned; reals in their shortest round-trip form.
std::string column_text(const std::optional<ODBC_VALUE>& value) {
    if (!value) return "NULL";
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out << (v ? "t" : "f");
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // 9 significant digits identify a float and 17 a double, so a double 0.1 reads
                // 0.10000000000000001 and expected rows must spell it that way.
                char buffer[40];
                std::snprintf(buffer, sizeof buffer, std::is_same_v<T, float> ? "%.9g" : "%.17g",
                              static_cast<double>(v));
                out << buffer;
            } else {
                out << v;
            }
        },
        *value);
    return out.str();
}

DB_CONNECTION& test_connection() {
    return APP_CONFIGURATION::app_instance().db_connection();
}
}  // namespace

std::string violated(const std::string& kind, std::string tag) {
    // The replacements contain neither sign, so searching on from the same place finds later ones
    // alone.
    for (std::size_t at = tag.find_first_of("<>"); at != std::string::npos;
         at = tag.find_first_of("<>", at)) {
        tag.replace(at, 1, tag[at] == '<' ? "&lt;" : "&gt;");
    }
    return kind + " violated: " + tag;
}

SERVICE_TABLES_TEST::SERVICE_TABLES_TEST(std::vector<std::string> tables, std::string seed_rows,
                                         std::string extra_settings)
    : tables_(std::move(tables)),
      seed_rows_(std::move(seed_rows)),
      extra_settings_(std::move(extra_settings)) {}

void SERVICE_TABLES_TEST::SetUp() {
    if (!db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
    // Comes before any use of the database here, since test_connection takes its connection from
    // the application configuration.
    write_file_atomically(std::string(configuration_file_location()),
                          db_configuration_json("/tmp/ewf-e2e-test-process.log", extra_settings_));
    // Set before the layout, so that TearDown also cleans up after one that failed halfway; it
    // stays false when the test is skipped.
    laid_out_ = true;
    lay_out(seed_rows_);
    restart_service(import_folder_setting() + extra_settings_);
}

void SERVICE_TABLES_TEST::restart_service(const std::string& settings) {
    // The old stack must be gone first: make_unique would otherwise build the new one beside it,
    // and both write the same configuration file. The new stack has its own work folder and port.
    stack_.reset();
    stack_ = std::make_unique<SERVICE_STACK>(db_configuration_json("log/app.log", settings));
}

void SERVICE_TABLES_TEST::TearDown() {
    // Stopped first, so that no session of the service holds locks on the tables while they are
    // laid out again.
    stack_.reset();
    if (laid_out_) lay_out("");
}

void SERVICE_TABLES_TEST::lay_out(const std::string& rows) const {
    const std::string ddl = schema_tables_ddl(tables_);
    ASSERT_FALSE(ddl.empty()) << "a table is missing in db/schema.sql";
    run_sql(ddl + rows);
}

void SERVICE_TABLES_TEST::run_sql(const std::string& statements) const {
    write_committed([&statements](DB_CONNECTION& connection) { SQL_PROBE(connection).update(statements); });
}

std::string SERVICE_TABLES_TEST::query_rows(const std::string& query) const {
    DB_CONNECTION& connection = test_connection();
    SQL_PROBE probe(connection);
    probe.query(query);
    // The connection is given up before the formatting, which works from probe.rows.
    connection.disconnect();
    std::string text;
    for (const ODBC_ROW& row : probe.rows) {
        if (!text.empty()) text += "\n";
        for (int i = 1; i <= row.column_count(); ++i) text += (i > 1 ? "|" : "") + column_text(row.value(i));
    }
    return text;
}

void SERVICE_TABLES_TEST::lock_table(const std::string& table) const {
    // PostgreSQL keeps table locks until the transaction ends, so the unit of work has to outlive
    // this call. ACCESS EXCLUSIVE holds up even a plain SELECT.
    if (!lock_work_) lock_work_ = std::make_unique<TEST_UNIT_OF_WORK>(test_connection());
    SQL_PROBE(test_connection()).update("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
}

bool SERVICE_TABLES_TEST::lock_is_awaited() const {
    SQL_PROBE probe(test_connection());
    // pg_locks covers the whole server, so a wait in another database counts too.
    probe.query("SELECT count(*) FROM pg_locks WHERE NOT granted");
    return !probe.rows.empty() && column_text(probe.rows.front().value(1)) != "0";
}

void SERVICE_TABLES_TEST::await_lock() const {
    for (int i = 0; i < 1000 && !lock_is_awaited(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(lock_is_awaited());
}

void SERVICE_TABLES_TEST::release_lock() const {
    // Ending the unit of work releases the locks, so it comes before the connection it runs on is
    // closed.
    lock_work_.reset();
    test_connection().disconnect();
}

}  // namespace ewf::test
