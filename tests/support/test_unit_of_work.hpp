#pragma once
// A test's writes on the process's connection, as a request's: one unit of work, committed as the
// service loop commits a request's, when the test ends (or when the test says); a commit that
// stores nothing fails the test.
#include <functional>
#include <optional>

#include "persistence/connection/db_unit_of_work.hpp"

namespace ewf {

class DB_CONNECTION;

namespace test {

class TEST_UNIT_OF_WORK {
  public:
    // On the configured connection (connecting it).
    TEST_UNIT_OF_WORK();
    explicit TEST_UNIT_OF_WORK(DB_CONNECTION& connection);
    ~TEST_UNIT_OF_WORK();
    TEST_UNIT_OF_WORK(const TEST_UNIT_OF_WORK&) = delete;
    TEST_UNIT_OF_WORK& operator=(const TEST_UNIT_OF_WORK&) = delete;

    DB_UNIT_OF_WORK& work() { return work_; }
    // Commits what was written so far (a failure fails the test); the next write begins anew.
    void commit();

  private:
    DB_UNIT_OF_WORK work_;
};

// Runs `write` on the configured connection as one unit of work, commits it and disconnects, as a
// request leaves the connection.
void write_committed(const std::function<void(DB_CONNECTION&)>& write);

}  // namespace test
}  // namespace ewf
