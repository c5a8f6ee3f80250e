/*
 * Builds errors through one helper and checks what a caller can read back: type name, HTTP status,
 * joined text, JSON and parent class. Creating an error also writes a log line, so each test sets
 * up its LOG_CAPTURE before it makes the first error.
 */
#include "base/zem_error.hpp"

#include <gtest/gtest.h>

#include "platform/json/json_writer.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

template <typename Error>
ZEM_ERROR_REF made(std::string message) {
    return ZEM_ERROR::make<Error>(std::move(message));
}

TEST(ZemErrorTest, EveryClassHasItsTypeAndStatus) {
    test::LOG_CAPTURE log;
    struct row {
        ZEM_ERROR_REF error;
        std::string type;
        int status;
    };
    const row rows[] = {
        {made<ATTACHED_OBJECT_EXPECTED>("m"), "ATTACHED_OBJECT_EXPECTED", 500},
        {made<PARSE_ERROR>("m"), "PARSE_ERROR", 500},
        {made<INVALID_REQUEST>("m"), "INVALID_REQUEST", 400},
        {made<UPDATE_ERROR>("m"), "UPDATE_ERROR", 500},
        {made<ENTITY_NOT_FOUND>("m"), "ENTITY_NOT_FOUND", 400},
        {made<ODBC_ERROR>("m"), "ODBC_ERROR", 500},
        {made<INSERT_ERROR>("m"), "INSERT_ERROR", 500},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.error->type(), r.type);
        EXPECT_EQ(r.error->http_status_code(), r.status) << r.type;
        EXPECT_EQ(r.error->out(), r.type + ":m");
    }
    // One line per creation: seven rows give seven lines, and reading the type, status or text
    // adds none.
    EXPECT_EQ(log.lines.size(), std::size(rows));
}

TEST(ZemErrorTest, JsonHoldsMessageThenType) {
    test::LOG_CAPTURE log;
    EXPECT_EQ(to_json_text(made<PARSE_ERROR>("bad")->to_json()), R"({"Message":"bad","Type":"PARSE_ERROR"})");
    EXPECT_EQ(to_json_text(made<PARSE_ERROR>("a \"q\"")->to_json()),
              R"({"Message":"a \"q\"","Type":"PARSE_ERROR"})");
}

TEST(ZemErrorTest, EmptyMessageStillLogsCreation) {
    test::LOG_CAPTURE log;
    auto error = made<ENTITY_NOT_FOUND>("");
    EXPECT_EQ(error->out(), "ENTITY_NOT_FOUND:");
    ASSERT_EQ(log.lines.size(), 1u);
    // The class name appears twice, first as the logger's prefix and then inside the error's own
    // text, which keeps its colon when the message is empty.
    EXPECT_EQ(log.lines[0].text, "(ENTITY_NOT_FOUND):Error created:ENTITY_NOT_FOUND:");
}

TEST(ZemErrorTest, DatabaseErrorsShareTheirParent) {
    test::LOG_CAPTURE log;
    // The temporary reference lives until the full expression ends, so the raw pointer is still
    // valid during the cast.
    EXPECT_NE(dynamic_cast<const DB_ERROR*>(made<ODBC_ERROR>("m").get()), nullptr);
    EXPECT_EQ(dynamic_cast<const DB_ERROR*>(made<PARSE_ERROR>("m").get()), nullptr);
}

}  // namespace
}  // namespace ewf
