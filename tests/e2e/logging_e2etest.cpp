// The three log outputs of the real service: every line in each of them, in one order; a log
// file moved away is opened again; a level that writes nothing touches no file; a large body is
// repeated in them only within the bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/bounded_echo.hpp"
#include "support/db_test_stack.hpp"
#include "support/service_stack.hpp"
#include "support/test_configuration.hpp"

namespace ewf {
namespace {

// The log lines of an output (date, tag, coloured text), in order; other text is left out.
std::vector<std::string> log_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" - \x1b[") == std::string::npos && line.find(" - DEBUG - ") == std::string::npos &&
            line != "\x1b[0m") {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class LoggingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
        log_dir_ = std::filesystem::temp_directory_path() / ("ewf-e2e-logging-" + std::to_string(::getpid()));
        std::filesystem::remove_all(log_dir_);
    }
    void TearDown() override {
        stack_.reset();
        std::filesystem::remove_all(log_dir_);
    }

    void start(const std::string& level) {
        std::string json = test::db_configuration_json(app_log_path().string());
        json.replace(json.find("\"logger_level\": \"debug\""), 23, "\"logger_level\": \"" + level + "\"");
        stack_ = std::make_unique<test::SERVICE_STACK>(json);
        std::ofstream(stack_->work_dir() / "www" / "index.html") << "<h1>home</h1>";
    }

    std::filesystem::path app_log_path() const { return log_dir_ / "nested" / "app.log"; }
    std::string app_log() const { return test::read_text_file(app_log_path()); }

    // A key no row has: the request fails with error lines.
    static constexpr const char* missing_company = "/company/987654321";

    std::filesystem::path log_dir_;
    std::unique_ptr<test::SERVICE_STACK> stack_;
};

TEST_F(LoggingTest, EveryLineReachesEveryOutputInTheSameOrder) {
    start("debug");
    EXPECT_EQ(stack_->request("GET", "/api/doc").status, 200);
    EXPECT_EQ(stack_->request("GET", missing_company).status, 500);
    EXPECT_EQ(stack_->request("GET", "/").status, 200);

    const std::vector<std::string> lines = log_lines(app_log());
    EXPECT_GT(lines.size(), 20u);
    EXPECT_EQ(log_lines(stack_->system_log()), lines);
    EXPECT_EQ(log_lines(stack_->standard_error()), lines);
    const std::string all = app_log();
    EXPECT_EQ(count(all, "(EWF_APP_EXECUTION):------------------------> Starting Request"), 3u);
    EXPECT_EQ(count(all, " - ERROR - \x1b[31m(ODBC_ERROR):Error created:ODBC_ERROR:load_from_primary_key"),
              1u)
        << all;
    EXPECT_EQ(count(all, " - INFO  - \x1b[32m(DB_CONNECTION):DB Connection disconnected\x1b[0m\n"), 3u);
}

TEST_F(LoggingTest, ALogFileMovedAwayIsOpenedAgain) {
    start("debug");
    EXPECT_EQ(stack_->request("GET", "/api/doc").status, 200);
    const std::filesystem::path system_log = stack_->work_dir() / "system.log";
    std::filesystem::rename(app_log_path(), log_dir_ / "app.log.1");
    std::filesystem::rename(system_log, stack_->work_dir() / "system.log.1");
    // The whole folder of the configured file goes too: it is made again.
    std::filesystem::rename(log_dir_ / "nested", log_dir_ / "nested.1");

    EXPECT_EQ(stack_->request("GET", "/").status, 200);
    for (const std::filesystem::path& moved : {log_dir_ / "app.log.1", stack_->work_dir() / "system.log.1"}) {
        const std::string before = test::read_text_file(moved);
        EXPECT_EQ(count(before, "Starting Request"), 1u) << moved;
    }
    for (const std::string& now : {app_log(), test::read_text_file(system_log)}) {
        EXPECT_EQ(count(now, "Starting Request"), 1u) << now;
        EXPECT_EQ(count(now, "(DB_CONNECTION):DB Connection disconnected"), 1u) << now;
    }
    EXPECT_EQ(log_lines(app_log()), log_lines(test::read_text_file(system_log)));
}

// An unterminated string of a megabyte: the parse error repeats the body's first bytes only, in the
// answer and in the one line each output gets.
TEST_F(LoggingTest, AnInvalidBodyIsRepeatedWithinTheBoundOnceInEachOutput) {
    const std::string body = "{\"name\":\"" + std::string(1 << 20, 'x');
    const std::string message = "PARSE_ERROR:Error parsing Json object from string, parser is not valid:\n" +
                                body.substr(0, echo_bound) + "...\nError:";
    for (const std::string level : {"error", "debug"}) {
        start(level);
        auto answer = stack_->request("POST", "/company", body);
        EXPECT_EQ(answer.status, 500) << level;
        EXPECT_EQ(*answer.header("Content-Type"), "text/plain") << level;
        EXPECT_EQ(answer.body.rfind(message, 0), 0u) << level;
        EXPECT_LT(answer.body.size(), message.size() + 100) << level;

        const std::string error_line = " - ERROR - \x1b[31m(PARSE_ERROR):Error created:" + message;
        for (const std::string& output : {app_log(), stack_->system_log(), stack_->standard_error()}) {
            EXPECT_EQ(count(output, error_line), 1u) << level;
            EXPECT_EQ(count(output, "Error created:"), 1u) << level;
            // At the error level that line is all; at debug no line repeats the body in full.
            if (level == "error") {
                EXPECT_LT(output.size(), 10'000u);
            }
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LT(line.size(), 2 * echo_bound) << level;
        }
        stack_.reset();
        std::filesystem::remove_all(log_dir_);
    }
}

TEST_F(LoggingTest, ALevelThatWritesNothingTouchesNoFile) {
    start("error");
    EXPECT_EQ(stack_->request("GET", "/api/doc").status, 200);
    EXPECT_EQ(stack_->request("GET", "/").status, 200);
    EXPECT_FALSE(std::filesystem::exists(stack_->work_dir() / "system.log"));
    EXPECT_FALSE(std::filesystem::exists(log_dir_)) << "the log folder was made although nothing was written";
    EXPECT_EQ(stack_->standard_error(), "");

    // The first line that an output takes makes the folder and opens the files.
    EXPECT_EQ(stack_->request("GET", missing_company).status, 500);
    const std::vector<std::string> lines = log_lines(app_log());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_NE(line.find(" - ERROR - \x1b[31m("), std::string::npos) << line;
    EXPECT_EQ(log_lines(stack_->system_log()), lines);
    EXPECT_EQ(log_lines(stack_->standard_error()), lines);
}

}  // namespace
}  // namespace ewf
