/*
 * Sends messages through real loggers and checks what arrives on stderr, in system.log and in the
 * configured log file. The tests capture stderr around a write and search the files afterwards,
 * using texts that carry the process id to tell their own lines from older ones. Other tests cover
 * the work a logger puts off until a line is really written, the colour codes, and the contracts
 * on messages and levels. A stderr capture has to be closed before the next one starts, because
 * GoogleTest allows only one at a time.
 */
#include "base/zem_logger.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/app_configuration.hpp"
#include "base/loggable.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

// A file that cannot be opened reads as empty text, so a later count on it gives 0 instead of an
// error.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The log files can still hold lines from earlier runs. The process id keeps those from being
// counted, which the exact counts of 1 and 0 depend on.
std::string marker(const char* name) {
    return std::string(name) + "-" + std::to_string(::getpid());
}

TEST(ZemLoggerTest, EachAdmittedMessageReachesAllThreeOutputsColoured) {
    std::string unique = marker("three-outputs");
    ::testing::internal::CaptureStderr();
    ZEM_LOGGER logger = ZEM_LOGGER::make_from_class("DB_CONNECTION");
    logger.write_information(unique);
    std::string err = ::testing::internal::GetCapturedStderr();
    const std::string coloured = " - INFO  - \x1b[32m(DB_CONNECTION):" + unique + "\x1b[0m\n";
    EXPECT_EQ(count(err, coloured), 1u) << err;
    EXPECT_EQ(count(read_file("system.log"), coloured), 1u);
    EXPECT_EQ(count(read_file(APP_CONFIGURATION::app_instance().log_file_path()), coloured), 1u);
}

TEST(ZemLoggerTest, LevelsFilterEveryWriter) {
    struct row {
        const char* level;
        log_priority priority;
        bool written;
    };
    // The level is a threshold on severity: info drops debug, while error drops warning but lets
    // critical and emergency through.
    const row rows[] = {
        {"info", log_priority::debug, false},     {"info", log_priority::information, true},
        {"error", log_priority::warning, false},  {"error", log_priority::critical, true},
        {"error", log_priority::emergency, true}, {"debug", log_priority::debug, true},
    };
    for (const row& r : rows) {
        // Level and priority are part of the text, so a line written for one row is not counted
        // for another.
        std::string unique =
            marker("level") + "-" + r.level + "-" + std::to_string(static_cast<int>(r.priority));
        ::testing::internal::CaptureStderr();
        ZEM_LOGGER logger = ZEM_LOGGER::make_from_class("X");
        logger.set_level(r.level);
        logger.write(r.priority, unique);
        std::string err = ::testing::internal::GetCapturedStderr();
        std::size_t expected = r.written ? 1 : 0;
        EXPECT_EQ(count(err, unique), expected) << unique;
        EXPECT_EQ(count(read_file("system.log"), unique), expected) << unique;
        EXPECT_EQ(count(read_file(APP_CONFIGURATION::app_instance().log_file_path()), unique), expected)
            << unique;
    }
}

TEST(ZemLoggerTest, AMessageGivenAsAFunctionIsMadeOnlyWhenAnOutputTakesIt) {
    const std::string unique = marker("made-on-demand");
    int made = 0;
    const auto message = [&] {
        ++made;
        return unique;
    };
    ZEM_LOGGER logger = ZEM_LOGGER::make_from_class("X");
    logger.set_level("error");
    EXPECT_FALSE(logger.takes(log_priority::warning));
    logger.write_warning(message);
    EXPECT_EQ(made, 0);

    ::testing::internal::CaptureStderr();
    logger.write_critical(message);
    std::string err = ::testing::internal::GetCapturedStderr();
    // One call serves all the outputs: the text is made once and then shared, not made again for
    // each of them.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(count(err, " - CRIT  - \x1b[31m(X):" + unique + "\x1b[0m\n"), 1u) << err;
}

TEST(ZemLoggerTest, TheTypeNameIsAskedForOnlyWhenALineIsWritten) {
    struct COUNTING : LOGGABLE {
        // Mutable because class_for_logger is const but has to count its calls.
        mutable int asked = 0;
        std::string class_for_logger() const override {
            ++asked;
            return "COUNTING";
        }
    } loggable;
    ZEM_LOGGER logger = loggable.logger();
    logger.set_level("info");
    logger.write_debug("not written");
    EXPECT_EQ(loggable.asked, 0);
    ::testing::internal::CaptureStderr();
    logger.write_information("written");
    logger.write_information("written again");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("(COUNTING):written again"), std::string::npos);
    // Two lines were written but the name was asked for once, so the logger keeps it after the
    // first line. A name that changed later would not show up.
    EXPECT_EQ(loggable.asked, 1);
}

TEST(ZemLoggerTest, ColoursByPriority) {
    // These are ANSI foreground codes: 31 is red for warning up to alert, 32 is green for
    // information, and 30 covers the rest, emergency included.
    const std::pair<log_priority, int> rows[] = {
        {log_priority::emergency, 30},   {log_priority::alert, 31},   {log_priority::critical, 31},
        {log_priority::error, 31},       {log_priority::warning, 31}, {log_priority::notice, 30},
        {log_priority::information, 32}, {log_priority::debug, 30},
    };
    for (const auto& [priority, colour] : rows)
        EXPECT_EQ(ZEM_LOGGER::colorized(priority, "m").foreground_color(), colour);
}

TEST(ZemLoggerTest, MessageEndingInALineEndLeavesTheResetOnALineOfItsOwn) {
    std::string unique = marker("line-end");
    ::testing::internal::CaptureStderr();
    ZEM_LOGGER::make_from_class("X").write_emergency(unique + "\n");
    std::string err = ::testing::internal::GetCapturedStderr();
    // The reset code follows the message's own line end, and the logger then adds its usual one,
    // so the output has two line ends.
    EXPECT_NE(err.find("\x1b[30m(X):" + unique + "\n\x1b[0m\n"), std::string::npos) << err;
}

TEST(ZemLoggerTest, ContractsOfTheLogger) {
    ZEM_LOGGER logger = ZEM_LOGGER::make_from_class("X");
    EXPECT_EQ(test::violated_tag([&] { logger.write_debug(""); }), "valid_msg");
    // Level names are case-sensitive: "Debug" breaks the contract although "debug" is accepted.
    EXPECT_EQ(test::violated_tag([&] { logger.set_level("Debug"); }), "valid_log_level (a_level)");
    EXPECT_TRUE(ZEM_LOGGER::valid_log_level("error"));
    EXPECT_FALSE(ZEM_LOGGER::valid_log_level("warn"));
}

TEST(ZemLoggerTest, LoggablesNameTheirDynamicType) {
    struct SERVICE_LIKE : LOGGABLE {
        std::string class_for_logger() const override { return "DB_SERVICE [COMPANY]"; }
    };
    // The temporary lives until the end of this expression, so the logger can still ask it for its
    // name here.
    EXPECT_EQ(SERVICE_LIKE().logger().current_class(), "DB_SERVICE [COMPANY]");
}

}  // namespace
}  // namespace ewf
