/*
 * Checks how sessions are opened, shared, refused and closed over ODBC against a live PostgreSQL.
 * An application holds the data source and log-in, and its set_base makes a new current session;
 * controls and selections made without an argument attach to the session that is current at that
 * moment and stay on it. Most tests use the fixture's connected control, while the pooling test
 * builds its own application for each case. Tests that need a second session call set_base first
 * and create their control afterwards, because the reverse order would attach it to the earlier
 * session.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_selection.hpp"
#include "platform/odbc/odbc_session.hpp"
#include "platform/odbc/odbc_session_control.hpp"
#include "support/contract_expect.hpp"
#include "support/odbc_test_env.hpp"

namespace ewf::test {
namespace {

using OdbcSessionTest = ODBC_PG_TEST;

// The server process behind the current session.
std::int32_t current_backend() {
    // The default constructor picks the current session, so that session has to be connected when
    // this is called.
    ODBC_SELECTION selection;
    ODBC_ROW_COLLECTOR collector(selection);
    selection.set_action(collector);
    selection.query("SELECT pg_backend_pid()");
    selection.load_result();
    // This is EXPECT because ASSERT can only be used in a function returning void. The test after
    // it keeps front() away from an empty vector and returns -1.
    EXPECT_EQ(collector.rows.size(), 1U) << selection.status().error_message();
    if (collector.rows.size() != 1) return -1;
    // A NULL or a value of another type would throw here instead of giving a wrong process number.
    return std::get<std::int32_t>(collector.rows.front().value(1).value());
}

TEST_F(OdbcSessionTest, ConnectsDisconnectsAndReconnectsThroughOneControl) {
    EXPECT_TRUE(control().is_connected());
    EXPECT_EQ(scalar("SELECT 1"), ODBC_VALUE(std::int32_t{1}));

    control().disconnect();
    EXPECT_FALSE(control().is_connected());
    EXPECT_TRUE(control().status().is_ok());
    // The status is ok after a disconnect although its code is -1, so success has to be read from
    // is_ok and not from a zero code.
    EXPECT_EQ(control().status().error_code(), -1);

    control().connect();
    ASSERT_TRUE(control().status().is_ok()) << control().status().error_message();
    EXPECT_TRUE(control().is_connected());
    EXPECT_EQ(scalar("SELECT 2"), ODBC_VALUE(std::int32_t{2}));
}

TEST_F(OdbcSessionTest, OperationsOutsideTheirStateViolatePreconditions) {
    ODBC_SELECTION selection;
    // The order counts. The first case needs the fixture's connection still open, because connect
    // would otherwise be legal. The second closes it, with a first disconnect that is allowed and
    // a second that is not.
    const struct {
        const char* tag;
        std::function<void()> action;
    } cases[] = {
        {"not_connected", [&] { control().connect(); }},
        {"is_connected",
         [&] {
             control().disconnect();
             control().disconnect();
         }},
        {"session_attached", [] { ODBC_SESSION_CONTROL detached(nullptr); }},
        {"session_attached", [] { ODBC_SELECTION detached(nullptr); }},
        {"session_attached", [] { ODBC_CHANGE detached(nullptr); }},
        {"data_source_set", [] { ODBC_APPLICATION().set_base(); }},
        {"action_set", [&] { selection.load_result(); }},
    };
    for (const auto& c : cases) EXPECT_EQ(violated_tag(c.action), c.tag);
}

TEST_F(OdbcSessionTest, ARefusedLogInLeavesTheSessionDisconnectedAndNeverShowsThePassword) {
    control().disconnect();
    const std::string password = "wrong-Pa55word-never-shown";
    ODBC_APPLICATION refused;
    refused.set_data_source(odbc_test_variable("EWF_TEST_DSN"));
    refused.login(odbc_test_variable("EWF_TEST_DB_USER"), password);
    // Makes the session of this application the current one, so that the control declared next
    // attaches to it and not to the fixture's.
    refused.set_base();
    ODBC_SESSION_CONTROL refused_control;
    refused_control.set_trace(true);
    // Capturing starts before connect and tracing is already on, so whatever is written to stderr
    // during the attempt is searched for the password too.
    testing::internal::CaptureStderr();
    refused_control.connect();
    const std::string written = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(refused_control.is_connected());
    EXPECT_FALSE(refused_control.status().is_ok());
    // An empty message would make the search for the password below pass without proving anything.
    EXPECT_NE(refused_control.status().error_message(), "");
    EXPECT_EQ(refused_control.status().error_message().find(password), std::string::npos)
        << refused_control.status().error_message();
    EXPECT_EQ(written.find(password), std::string::npos);
}

TEST_F(OdbcSessionTest, ANameThatWouldAddConnectionAttributesIsRefusedBeforeConnecting) {
    control().disconnect();
    const std::string user = odbc_test_variable("EWF_TEST_DB_USER");
    // In an ODBC connection string ';' separates attributes and braces quote a value. The first
    // case would append a setting, the second would add a UID to the data source name, and the
    // third would quote the user name. The password is the right one in all three, so it cannot be
    // what causes the refusal.
    const struct {
        std::string data_source, user;
    } cases[] = {
        {odbc_test_variable("EWF_TEST_DSN"), user + ";ConnSettings=SET standard_conforming_strings TO off"},
        {odbc_test_variable("EWF_TEST_DSN") + ";UID=" + user, "nobody"},
        {odbc_test_variable("EWF_TEST_DSN"), "{" + user + "}"},
    };
    for (const auto& c : cases) {
        ODBC_APPLICATION application;
        application.set_data_source(c.data_source);
        application.login(c.user, odbc_test_variable("EWF_TEST_DB_PASSWORD"));
        application.set_base();
        ODBC_SESSION_CONTROL refused;
        refused.connect();
        EXPECT_FALSE(refused.is_connected()) << c.data_source << " " << c.user;
        // Looking for this wording tells the check on the names apart from a log-in that the
        // server turned down.
        EXPECT_NE(refused.status().error_message().find("holds ';', '{' or '}'"), std::string::npos)
            << refused.status().error_message();
    }
}

TEST_F(OdbcSessionTest, SetBaseMakesANewCurrentSessionWithItsOwnStatusAndSettings) {
    // Tracing is switched on in the old session so that finding it off in the new one shows that
    // the setting is not carried over.
    control().set_trace(true);
    // Made before set_base, so it is bound to the fixture's session and can still query after the
    // current session has changed.
    ODBC_SELECTION made_before;

    application().set_base();
    ODBC_SESSION_CONTROL fresh;
    EXPECT_NE(fresh.session(), control().session());
    EXPECT_EQ(fresh.session(), application().session());
    EXPECT_FALSE(fresh.is_connected());
    EXPECT_TRUE(fresh.status().is_ok());
    EXPECT_FALSE(fresh.is_trace());
    // Objects made before stay on the session they were made on, which is still connected.
    EXPECT_TRUE(control().is_connected());
    made_before.query("SELECT 1");
    EXPECT_TRUE(made_before.status().is_ok()) << made_before.status().error_message();
    ODBC_SELECTION made_after;
    // The status already fails on construction, before a query is sent, because the new session
    // has not been connected.
    EXPECT_FALSE(made_after.status().is_ok());
    EXPECT_EQ(made_after.status().error_message(), "the session is not connected");
}

// While it lives, new sessions of the tests' role start with standard_conforming_strings off;
// set and reset through a session of its own.
class NON_CONFORMING_ROLE_DEFAULT {
  public:
    // Shares ownership of the session because the destructor still needs it. The session also has
    // to remain connected until then, or the RESET cannot be sent.
    explicit NON_CONFORMING_ROLE_DEFAULT(std::shared_ptr<ODBC_SESSION> session)
        : session_(std::move(session)) {
        send("ALTER ROLE CURRENT_USER SET standard_conforming_strings TO off");
    }
    // Runs on a failed ASSERT as well, since that only returns from the test. The role's setting
    // is stored in the database and would otherwise affect later sessions.
    ~NON_CONFORMING_ROLE_DEFAULT() { send("ALTER ROLE CURRENT_USER RESET standard_conforming_strings"); }
    // A copy would send the RESET when it ended, while the original was still relying on the
    // setting.
    NON_CONFORMING_ROLE_DEFAULT(const NON_CONFORMING_ROLE_DEFAULT&) = delete;
    NON_CONFORMING_ROLE_DEFAULT& operator=(const NON_CONFORMING_ROLE_DEFAULT&) = delete;

  private:
    void send(const std::string& statement) {
        // Names the session explicitly, because the current one may have been replaced by set_base
        // in the meantime.
        ODBC_CHANGE change(session_);
        change.modify(statement);
        EXPECT_TRUE(change.status().is_ok()) << change.status().error_message();
    }
    std::shared_ptr<ODBC_SESSION> session_;
};

TEST_F(OdbcSessionTest, EveryConnectionTurnsStandardConformingStringsOnWhateverTheRoleSays) {
    const NON_CONFORMING_ROLE_DEFAULT role_default(control().session());
    // The fixture's connection is still in use: this one is a new server session.
    application().set_base();
    ODBC_SESSION_CONTROL fresh;
    fresh.connect();
    ASSERT_TRUE(fresh.status().is_ok()) << fresh.status().error_message();
    // reset_val is the value the server session started with. Finding off here proves that the
    // role default took effect, so the on shown next must have been set while connecting.
    EXPECT_EQ(scalar("SELECT reset_val FROM pg_settings WHERE name = 'standard_conforming_strings'"),
              ODBC_VALUE(ODBC_TEXT{"off"}));
    EXPECT_EQ(scalar("SHOW standard_conforming_strings"), ODBC_VALUE(ODBC_TEXT{"on"}));
    // With the setting on, a backslash is an ordinary character and only the doubled quote is
    // folded, so a\b''c is read as a\b'c. With it off, \b would be an escape.
    EXPECT_EQ(scalar(R"(SELECT 'a\b''c')"), ODBC_VALUE(ODBC_TEXT{R"(a\b'c)"}));
    // Handed out again by the pool, it keeps the setting without a statement of its own.
    fresh.disconnect();
    fresh.connect();
    ASSERT_TRUE(fresh.status().is_ok()) << fresh.status().error_message();
    EXPECT_EQ(scalar("SHOW standard_conforming_strings"), ODBC_VALUE(ODBC_TEXT{"on"}));
}

// What nobody committed is not stored, and the pool gets the connection back with nothing open.
TEST_F(OdbcSessionTest, DisconnectRollsBackAndClosesTheOpenStatements) {
    // Server sessions that run at the same time have different process numbers, so parallel runs
    // do not share a table. A number can come round again later, which is why a leftover is
    // dropped first.
    const std::string table = "test.odbc_commit_" + std::to_string(current_backend());
    run("DROP TABLE IF EXISTS " + table);
    // An ordinary table, since a temporary one would vanish if the reconnect led to another server
    // session.
    run("CREATE TABLE " + table + " (n integer)");
    ODBC_SELECTION pending;
    ODBC_ROW_COLLECTOR collector(pending);
    pending.set_action(collector);
    pending.query("SELECT n FROM " + table);
    run("BEGIN");
    // The write gives the transaction an id, so an open transaction would show up in the query for
    // the assigned id after the reconnect.
    run("INSERT INTO " + table + " VALUES (1)");

    control().disconnect();
    control().connect();
    ASSERT_TRUE(control().status().is_ok()) << control().status().error_message();

    // Rolled back: not left open for whoever gets the pooled connection next.
    EXPECT_EQ(scalar("SELECT txid_current_if_assigned()"), std::nullopt);
    // The result left pending was closed with its statement; the object is usable again.
    pending.load_result();
    EXPECT_EQ(collector.start_count, 0);
    pending.query("SELECT n FROM " + table);
    pending.load_result();
    ASSERT_TRUE(pending.status().is_ok()) << pending.status().error_message();
    // The query succeeded, so the table created before BEGIN is still there, while the row
    // inserted after it is gone.
    EXPECT_TRUE(collector.rows.empty());
    run("DROP TABLE " + table);
}

TEST(OdbcPoolingTest, PooledSessionsReuseTheServerSessionAndUnpooledOnesDoNot) {
    // This test does not use the fixture, so it has to skip by itself when no data source is
    // configured.
    if (odbc_test_variable("EWF_TEST_DSN").empty()) GTEST_SKIP() << "EWF_TEST_DSN is not set";
    const struct {
        ODBC_CONNECTION_POOLING pooling;
        bool same_backend;
    } cases[] = {
        {ODBC_CONNECTION_POOLING::pooled, true},
        {ODBC_CONNECTION_POOLING::unpooled, false},
    };
    for (const auto& c : cases) {
        const auto application = make_odbc_test_application(c.pooling);
        ODBC_SESSION_CONTROL control;
        std::int32_t backends[2] = {};
        // Two rounds of connect and disconnect, each noting the server process. Pooled, the second
        // round might see 4100 again after 4100; unpooled, it would see another number such as
        // 4101.
        for (std::int32_t& backend : backends) {
            control.connect();
            ASSERT_TRUE(control.status().is_ok()) << control.status().error_message();
            backend = current_backend();
            control.disconnect();
        }
        EXPECT_EQ(backends[0] == backends[1], c.same_backend) << static_cast<int>(c.pooling);
    }
}

}  // namespace
}  // namespace ewf::test
