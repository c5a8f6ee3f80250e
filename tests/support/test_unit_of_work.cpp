/*
 * Wraps a unit of work so that leaving its scope commits it and a failed commit fails the test.
 */
#include "support/test_unit_of_work.hpp"

#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/connection/db_connection.hpp"

namespace ewf::test {

TEST_UNIT_OF_WORK::TEST_UNIT_OF_WORK()
    : TEST_UNIT_OF_WORK(APP_CONFIGURATION::app_instance().db_connection()) {}

TEST_UNIT_OF_WORK::TEST_UNIT_OF_WORK(DB_CONNECTION& connection) : work_(connection) {}

TEST_UNIT_OF_WORK::~TEST_UNIT_OF_WORK() {
    commit();
}

void TEST_UNIT_OF_WORK::commit() {
    const std::optional<WSF_UNIT_OF_WORK::FAILURE> failure = work_.commit();
    // The streamed text is evaluated only when the check fails, so failure->reason is not read on
    // an empty optional.
    EXPECT_FALSE(failure.has_value()) << "the commit failed: " << failure->reason;
}

void write_committed(const std::function<void(DB_CONNECTION&)>& write) {
    DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
    {
        // Ends with the inner scope, so the commit happens before the disconnect.
        const TEST_UNIT_OF_WORK work(connection);
        write(connection);
    }
    connection.disconnect();
}

}  // namespace ewf::test
