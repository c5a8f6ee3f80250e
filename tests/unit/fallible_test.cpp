/*
 * Checks how a FALLIBLE holds the outcome of its last operation: an error or a success message,
 * where storing one drops the other, with a list of warnings kept beside them. Storing an error
 * writes to the log, which a capture created ahead of the objects records. The copying setters
 * take over the outcome of another object and require that it has one.
 */
#include "base/fallible.hpp"

#include <gtest/gtest.h>

#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

class CONNECTION_LIKE : public FALLIBLE {
  public:
    // set_last_error puts this name in brackets at the head of its log line, so the expected text
    // below depends on it.
    std::string class_for_logger() const override { return "DB_CONNECTION"; }
};

TEST(FallibleTest, NewObjectHoldsNoOutcome) {
    CONNECTION_LIKE f;
    EXPECT_EQ(f.out(), "Fallible, error_status:False");
    EXPECT_FALSE(f.has_error());
    EXPECT_TRUE(f.warnings().empty());
    EXPECT_FALSE(f.last_success_message());
}

TEST(FallibleTest, ErrorIsLoggedOnCreationAndOnStorage) {
    test::LOG_CAPTURE log;
    CONNECTION_LIKE f;
    f.set_last_error(ZEM_ERROR::make<ODBC_ERROR>("x"));
    EXPECT_EQ(f.out(), "Fallible, error_status:TrueODBC_ERROR:x");
    // Making the error logs the first line under the error's own class; storing it logs the second
    // under the holder's class.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "(ODBC_ERROR):Error created:ODBC_ERROR:x");
    EXPECT_EQ(log.lines[1].text, "(DB_CONNECTION):set_last_error-> Error setted:x");
    EXPECT_EQ(log.lines[0].priority, log_priority::error);
    EXPECT_EQ(log.lines[1].priority, log_priority::error);
}

TEST(FallibleTest, EachOutcomeReplacesTheOther) {
    test::LOG_CAPTURE log;
    CONNECTION_LIKE f;
    f.set_last_success_message("done");
    f.set_last_error(ZEM_ERROR::make<PARSE_ERROR>("bad"));
    EXPECT_FALSE(f.last_success_message());
    EXPECT_TRUE(f.has_error());

    f.set_last_success_message("done again");
    EXPECT_FALSE(f.has_error());
    EXPECT_EQ(f.out(), "Fallible, error_status:Falsedone again");

    // An empty message is accepted too, and leaves the object with neither outcome.
    f.set_last_success_message(std::nullopt);
    EXPECT_FALSE(f.has_error());
    EXPECT_FALSE(f.last_success_message());
}

TEST(FallibleTest, CopyingFromAnotherSharesItsErrorSilently) {
    test::LOG_CAPTURE log;
    CONNECTION_LIKE source, target;
    source.set_last_error(ZEM_ERROR::make<ODBC_ERROR>("down"));
    source.warnings().push_back("w");
    // Drops the lines logged while source got its error, so that the last check sees what the copy
    // alone writes.
    log.lines.clear();

    target.set_last_success_message("old");
    target.set_last_error_from_fallible(source);
    EXPECT_EQ(target.last_error(), source.last_error());
    EXPECT_FALSE(target.last_success_message());
    // The warning "w" stays with source: the error is copied without the warnings beside it.
    EXPECT_TRUE(target.warnings().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(FallibleTest, CopyingAMissingOutcomeFailsItsPrecondition) {
    CONNECTION_LIKE empty, target;
    EXPECT_EQ(test::violated_tag([&] { target.set_last_error_from_fallible(empty); }), "attached o");
    EXPECT_EQ(test::violated_tag([&] { target.set_last_success_message_from_fallible(empty); }),
              "attached o");
    EXPECT_NE(test::violated_tag([&] { target.set_last_error(nullptr); }), "");
}

TEST(FallibleTest, WipesClearOneOutcome) {
    test::LOG_CAPTURE log;
    CONNECTION_LIKE f;
    f.set_last_error(ZEM_ERROR::make<ODBC_ERROR>("x"));
    f.wipe_last_error();
    EXPECT_FALSE(f.has_error());
    f.set_last_success_message("ok");
    f.wipe_last_success_message();
    EXPECT_FALSE(f.last_success_message());
}

}  // namespace
}  // namespace ewf
