/*
 * Checks how failures show up in the status and on standard error, for statements the server
 * rejects, texts refused before sending and a session that is disconnected. Most tests go through
 * a small table of senders, so that ODBC_SELECTION and ODBC_CHANGE are held to the same messages
 * and codes. Tracing can be switched on at the session or at the object, and the captured error
 * output shows whether it wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_selection.hpp"
#include "support/odbc_test_env.hpp"

namespace ewf::test {
namespace {

using namespace std::string_literals;

using OdbcFailureTest = ODBC_PG_TEST;

enum class trace_source { none, session, object };

// Sends `text` through a selection or a change, with the trace switched on where `source` says,
// and gives the status after it.
struct SENDER {
    const char* name;
    ODBC_STATUS (*send)(std::string_view text, trace_source source, ODBC_SESSION_CONTROL& control);
};

// The session outlives this call while the selection does not. Both flags are therefore set every
// time, to true or false, so that a session trace switched on by an earlier case does not leak
// into this one. The status is returned by value because the selection ends here.
ODBC_STATUS send_query(std::string_view text, trace_source source, ODBC_SESSION_CONTROL& control) {
    ODBC_SELECTION selection;
    control.set_trace(source == trace_source::session);
    selection.set_trace(source == trace_source::object);
    selection.query(text);
    return selection.status();
}

// Sets both trace flags for the same reason as `send_query`, so the two senders differ only in the
// class that sends the text.
ODBC_STATUS send_modify(std::string_view text, trace_source source, ODBC_SESSION_CONTROL& control) {
    ODBC_CHANGE change;
    control.set_trace(source == trace_source::session);
    change.set_trace(source == trace_source::object);
    change.modify(text);
    return change.status();
}

const SENDER senders[] = {{"query", send_query}, {"modify", send_modify}};

TEST_F(OdbcFailureTest, ARejectedStatementSetsTheStatusAndTheTraceWritesItsMessage) {
    const struct {
        trace_source source;
        bool written;
    } traces[] = {{trace_source::none, false}, {trace_source::session, true}, {trace_source::object, true}};
    // Two senders by three trace settings give six runs of the same rejected statement.
    for (const SENDER& sender : senders) {
        for (const auto& trace : traces) {
            SCOPED_TRACE(std::string(sender.name) + " trace " +
                         std::to_string(static_cast<int>(trace.source)));
            // The capture encloses the send alone, so `written` holds what this one statement put
            // on standard error.
            testing::internal::CaptureStderr();
            const ODBC_STATUS status =
                sender.send("UPDATE odbc_no_such_table SET n = 1", trace.source, control());
            const std::string written = testing::internal::GetCapturedStderr();

            EXPECT_FALSE(status.is_ok());
            // A code of -1 is what the status holds when there is no error from the server, as
            // after a success or a local refusal in the tests below; a rejected statement must
            // give another one.
            EXPECT_NE(status.error_code(), -1);
            EXPECT_EQ(status.error_message().rfind("42P01: ", 0), 0U) << status.error_message();
            EXPECT_NE(status.error_message().find("odbc_no_such_table"), std::string::npos);
            // The whole output is compared: one message and one line end when either trace is on,
            // and nothing at all otherwise. A message written twice would fail.
            EXPECT_EQ(written, trace.written ? status.error_message() + "\n" : "");
        }
    }
}

// Reuses one object after a failure, since a message or code left from the first statement would
// make the second look failed.
TEST_F(OdbcFailureTest, TheNextStatementOfAnObjectStartsFromACleanStatus) {
    ODBC_SELECTION selection;
    selection.query("SELECT * FROM odbc_no_such_table");
    ASSERT_FALSE(selection.status().is_ok());
    selection.query("SELECT 1");
    EXPECT_TRUE(selection.status().is_ok());
    EXPECT_EQ(selection.status().error_message(), "");
    EXPECT_EQ(selection.status().error_code(), -1);

    ODBC_CHANGE change;
    change.modify("DELETE FROM odbc_no_such_table");
    ASSERT_FALSE(change.status().is_ok());
    change.modify("SET search_path TO DEFAULT");
    EXPECT_TRUE(change.status().is_ok());
    EXPECT_EQ(change.status().error_message(), "");
    EXPECT_EQ(change.status().error_code(), -1);
}

TEST_F(OdbcFailureTest, TextsThatCannotBeSentWholeAreRefusedBeforeSending) {
    // The `s` suffix keeps the characters after the NUL; built from a plain literal, the first
    // text would end at `SELECT 1` and be valid. In the last text, 0xC3 opens a two-byte UTF-8
    // sequence, but `(` is 0x28 and cannot continue it.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"SELECT 1\0; DROP TABLE t"s, "statement text holds a NUL character"},
        {"SELECT 'a\0b'"s, "statement text holds a NUL character"},
        {"SELECT '\xC3('", "statement text is not valid UTF-8"},
    };
    for (const SENDER& sender : senders) {
        for (const auto& c : cases) {
            // The object's trace is on, so a refusal made before sending must be written just as a
            // server error is.
            testing::internal::CaptureStderr();
            const ODBC_STATUS status = sender.send(c.text, trace_source::object, control());
            const std::string written = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(status.is_ok()) << sender.name;
            EXPECT_EQ(status.error_message(), c.message) << sender.name;
            // No server error exists here, so the code stays -1 although the status is not ok;
            // callers have to test `is_ok()` and not the code.
            EXPECT_EQ(status.error_code(), -1) << sender.name;
            EXPECT_EQ(written, c.message + "\n") << sender.name;
        }
    }
}

// The expected message is the session's own text, with no SQLSTATE in front as a server error has.
TEST_F(OdbcFailureTest, StatementsOnADisconnectedSessionFailWithoutReachingTheDriver) {
    control().disconnect();
    for (const SENDER& sender : senders) {
        const ODBC_STATUS status = sender.send("SELECT 1", trace_source::none, control());
        EXPECT_FALSE(status.is_ok()) << sender.name;
        EXPECT_EQ(status.error_message(), "the session is not connected") << sender.name;
    }
}

}  // namespace
}  // namespace ewf::test
