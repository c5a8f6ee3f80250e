/*
 * Restarts the PostgreSQL test cluster under pooled and open connections and checks that sessions
 * recover. Idle connections that died in the pool must not surface as errors in the next connect
 * and query, while a session in use during the restart must fail, be marked broken and work again
 * only after it is disconnected and connected anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/odbc_selection.hpp"
#include "platform/odbc/odbc_session.hpp"
#include "platform/odbc/odbc_session_control.hpp"
#include "support/odbc_test_env.hpp"

// These tests restart the test cluster: pooled connections made before are dead afterwards.
namespace ewf::test {
namespace {

class OdbcRestartTest : public ::testing::Test {
  protected:
    // Both variables must be set, or the test is skipped before an application is made or a
    // cluster restarted.
    void SetUp() override {
        if (odbc_test_variable("EWF_TEST_DSN").empty()) GTEST_SKIP() << "EWF_TEST_DSN is not set";
        if (odbc_test_variable("EWF_TEST_STACK").empty()) GTEST_SKIP() << "EWF_TEST_STACK is not set";
        application_ = make_odbc_test_application();
    }

    // Leaves `count` idle connections in the pool: that many sessions connected at once, then
    // all disconnected.
    void fill_pool(int count) {
        // The controls are kept in the vector so that all are connected at the same time.
        // Connecting and disconnecting them one by one could reuse a single pooled connection and
        // leave fewer than `count`.
        std::vector<std::unique_ptr<ODBC_SESSION_CONTROL>> controls;
        for (int i = 0; i < count; ++i) {
            application_->set_base();
            controls.push_back(std::make_unique<ODBC_SESSION_CONTROL>());
            controls.back()->connect();
            ASSERT_TRUE(controls.back()->status().is_ok()) << controls.back()->status().error_message();
        }
        for (const auto& control : controls) control->disconnect();
    }

    // Returns void because the fatal gtest assertions can only be used in such functions.
    static void restart() {
        const std::optional<std::string> failure = restart_test_cluster();
        ASSERT_FALSE(failure.has_value()) << *failure;
    }

    // Connect, query, disconnect, as a request does; whether each step was ok.
    static bool cycle(ODBC_SESSION_CONTROL& control, std::string& error) {
        control.connect();
        if (!control.status().is_ok()) {
            error = "connect: " + control.status().error_message();
            return false;
        }
        // The collector is attached before the query, and `load_result` then hands it the rows.
        // Column numbers start at 1. The session is disconnected whether or not the answer was
        // right, so the next cycle starts from a disconnected control.
        ODBC_SELECTION selection;
        ODBC_ROW_COLLECTOR collector(selection);
        selection.set_action(collector);
        selection.query("SELECT 42");
        selection.load_result();
        const bool answered = selection.status().is_ok() && collector.rows.size() == 1 &&
                              collector.rows.front().value(1) == ODBC_VALUE(std::int32_t{42});
        if (!answered) error = "query: " + selection.status().error_message();
        control.disconnect();
        return answered;
    }

    // Stays null when SetUp skips. As a fixture member it outlives the controls and selections
    // that are local to a test body.
    std::unique_ptr<ODBC_APPLICATION> application_;
};

TEST_F(OdbcRestartTest, AfterARestartTheFirstStatementDropsDeadPooledConnectionsAndConnectsAnew) {
    // With three dead connections, replacing just one of them would not be enough if the next one
    // taken were dead too. The second cycle checks that what the first one handed back on
    // disconnect is usable.
    for (const int pooled : {1, 3}) {
        SCOPED_TRACE(std::to_string(pooled) + " pooled connections");
        fill_pool(pooled);
        restart();
        application_->set_base();
        ODBC_SESSION_CONTROL control;
        for (const char* round : {"first", "second"}) {
            std::string error;
            EXPECT_TRUE(cycle(control, error)) << round << " cycle after the restart: " << error;
        }
    }
}

TEST_F(OdbcRestartTest, ASessionWhoseServerWentAwayBreaksAndItsConnectionIsNotReused) {
    application_->set_base();
    ODBC_SESSION_CONTROL control;
    control.connect();
    ASSERT_TRUE(control.status().is_ok()) << control.status().error_message();
    // This query succeeds before the restart, so the failure after it can only come from the lost
    // server, and the session is known to have been in use.
    ODBC_SELECTION selection;
    selection.query("SELECT 1");
    ASSERT_TRUE(selection.status().is_ok()) << selection.status().error_message();
    restart();

    // In use before the restart: a statement may have reached the old server, none is sent again.
    selection.query("SELECT 1");
    EXPECT_FALSE(selection.status().is_ok());
    EXPECT_TRUE(control.session()->is_broken()) << selection.status().error_message();
    control.disconnect();
    // Disconnecting clears the broken mark, and the session object itself remains reachable
    // through the control.
    EXPECT_FALSE(control.session()->is_broken());

    // The same control is used again: an answer of 42 shows that it got a live connection and not
    // the broken one.
    std::string error;
    EXPECT_TRUE(cycle(control, error)) << error;
}

}  // namespace
}  // namespace ewf::test
