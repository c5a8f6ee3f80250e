#pragma once
// An end-to-end test of the real service on some tables of db/schema.sql: before each test this
// process lays them out anew with the test's seed rows and leaves the database to the service;
// after it they are laid out empty again, as the schema makes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/service_stack.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf::test {

// What the 500 page of a violated contract shows, escaped as HTML: `kind` ("Precondition",
// "Postcondition", "Check instruction"), " violated: " and the tag.
std::string violated(const std::string& kind, std::string tag);

class SERVICE_TABLES_TEST : public ::testing::Test {
  protected:
    // `extra_settings`: more members of the service's settings object (",\"key\": value" ...),
    // besides the test process's import folder.
    SERVICE_TABLES_TEST(std::vector<std::string> tables, std::string seed_rows,
                        std::string extra_settings = "");

    void SetUp() override;
    void TearDown() override;

    SERVICE_STACK& stack() const { return *stack_; }
    // The service started anew with these settings instead (no import folder unless they name one).
    void restart_service(const std::string& settings);
    HTTP_ANSWER request(const std::string& method, const std::string& target,
                        const std::string& body = "") const {
        return stack_->request(method, target, body);
    }
    // Statements run by this process on the test database (for checks of stored rows).
    void run_sql(const std::string& statements) const;
    // The rows of a query, each row's columns joined by "|", rows joined by "\n".
    std::string query_rows(const std::string& query) const;
    // Locks `table` from this process until release_lock(): the service's statements on it wait.
    // A second table locked before the release joins the same transaction.
    void lock_table(const std::string& table) const;
    // Whether a statement of another session waits for a lock.
    bool lock_is_awaited() const;
    // Waits (up to 10 s) until one does; fails the test otherwise.
    void await_lock() const;
    void release_lock() const;

    std::unique_ptr<SERVICE_STACK> stack_;

  private:
    void lay_out(const std::string& rows) const;

    // The transaction that holds the locks.
    mutable std::unique_ptr<TEST_UNIT_OF_WORK> lock_work_;
    std::vector<std::string> tables_;
    std::string seed_rows_;
    std::string extra_settings_;
    bool laid_out_ = false;
};

}  // namespace ewf::test
