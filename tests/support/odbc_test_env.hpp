#pragma once
// The test PostgreSQL as the ODBC layer sees it: the data source and log-in come from the
// EWF_TEST_* variables; tests skip when EWF_TEST_DSN is unset.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_row.hpp"
#include "platform/odbc/odbc_row_action.hpp"
#include "platform/odbc/odbc_selection.hpp"
#include "platform/odbc/odbc_session_control.hpp"

namespace ewf::test {

// Counts start() and keeps a copy of the cursor at each execute().
class ODBC_ROW_COLLECTOR : public ODBC_ROW_ACTION {
  public:
    explicit ODBC_ROW_COLLECTOR(const ODBC_SELECTION& selection) : selection_(selection) {}
    void start() override;
    void execute() override;

    int start_count = 0;
    std::vector<ODBC_ROW> rows;

  private:
    const ODBC_SELECTION& selection_;
};

std::string odbc_test_variable(const char* name);

// An application logged in to the test data source, its session made and current.
std::unique_ptr<ODBC_APPLICATION> make_odbc_test_application(
    ODBC_CONNECTION_POOLING pooling = ODBC_CONNECTION_POOLING::pooled);

// `text` as an SQL string literal: quotes doubled.
std::string sql_literal(std::string_view text);

// Restarts the test cluster (fast shutdown, waits until it accepts connections again).
// Returns the command's output when it fails.
std::optional<std::string> restart_test_cluster();

// A fixture with a connected session of its own, current for the process.
class ODBC_PG_TEST : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ODBC_APPLICATION& application() { return *application_; }
    ODBC_SESSION_CONTROL& control() { return *control_; }

    // Rows of `query`, failing the test when the status is not ok.
    std::vector<ODBC_ROW> rows_of(std::string_view query);
    // The first column of the only row of `query`.
    std::optional<ODBC_VALUE> scalar(std::string_view query);
    // Runs a modifying statement, failing the test when the status is not ok.
    void run(std::string_view statement);

  private:
    std::unique_ptr<ODBC_APPLICATION> application_;
    std::unique_ptr<ODBC_SESSION_CONTROL> control_;
};

}  // namespace ewf::test
