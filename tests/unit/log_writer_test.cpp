/*
 * Checks the form of a log line, the priority tags, and how the file writer filters, appends and
 * copes with a path that was renamed or cannot be opened. Lines are checked as text, first
 * straight from LOG_WRITER::line and then as read back from disk. Both file tests work in a
 * temporary directory named with the process id, so that parallel runs do not collide, and remove
 * it as their last step.
 */
#include "platform/log/log_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace ewf {
namespace {

// A file that cannot be opened yields an empty string, so a later search in it finds nothing.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogWriterTest, LineHasTheUtcTimeTagAndOneLineEnd) {
    std::string line = LOG_WRITER::line(log_priority::information, "\x1b[32m(X):hello\x1b[0m");
    // The time is not known in advance, so only its form is checked. The hour has no leading zero,
    // unlike month and day, and INFO is padded to five characters, hence two spaces before the
    // dash.
    static const std::regex form(
        R"(^(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/[0-9]{4} ([1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9]\.[0-9]{3} (AM|PM) - INFO  - \x1b\[32m\(X\):hello\x1b\[0m\n$)");
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    std::string ends = LOG_WRITER::line(log_priority::emergency, "ends\n");
    EXPECT_TRUE(ends.ends_with("M - EMERG - ends\n")) << ends;  // no second line end
}

TEST(LogWriterTest, TagsOfEveryPriority) {
    const std::pair<log_priority, std::string> rows[] = {
        {log_priority::emergency, "EMERG"},   {log_priority::alert, "ALERT"},
        {log_priority::critical, "CRIT "},    {log_priority::error, "ERROR"},
        {log_priority::warning, "WARN "},     {log_priority::notice, "NOTIC"},
        {log_priority::information, "INFO "}, {log_priority::debug, "DEBUG"},
    };
    // Every tag is five characters wide, so messages line up: short names are padded with a blank
    // and notice is cut to NOTIC.
    for (const auto& [priority, tag] : rows) EXPECT_EQ(log_priority_tag(priority), tag);
}

TEST(LogWriterTest, FileWriterAppendsAdmittedMessagesOnly) {
    auto dir = std::filesystem::temp_directory_path() / ("ewf-log-writer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "a.log";
    std::filesystem::remove(path);
    {
        // The temporary stream closes at the end of this statement, so its line is in the file
        // before the writer opens it.
        std::ofstream(path) << "kept\n";
        LOG_FILE_WRITER writer(path.string());
        ASSERT_TRUE(writer.is_open());
        // A level admits itself and whatever is more urgent: error passes, debug does not.
        writer.set_level(log_priority::information);
        writer.write(log_priority::debug, "dropped");
        writer.write(log_priority::information, "info");
        writer.write(log_priority::error, "error");
    }
    std::string text = read_file(path);
    // Searching backwards from position 0 can only match at the very start, so this fails if
    // opening the log had truncated it.
    EXPECT_EQ(text.rfind("kept\n", 0), 0u);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find(" - INFO  - info\n"), std::string::npos);
    EXPECT_NE(text.find(" - ERROR - error\n"), std::string::npos);

    LOG_FILE_WRITER broken((dir / "missing" / "x.log").string());
    EXPECT_TRUE(broken.has_error());
    broken.write(log_priority::emergency, "nowhere");  // skipped, no crash
    std::filesystem::remove_all(dir);
}

TEST(LogWriterTest, AFileMovedAwayIsOpenedAgain) {
    auto dir = std::filesystem::temp_directory_path() / ("ewf-log-rotate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.log").string();
    // Each write uses its own temporary writer, destroyed at the end of the statement, and the
    // rename falls between the two.
    LOG_FILE_WRITER(path).write(log_priority::error, "first");
    std::filesystem::rename(path, dir / "a.log.1");
    LOG_FILE_WRITER(path).write(log_priority::error, "second");
    EXPECT_NE(read_file(dir / "a.log.1").find("first"), std::string::npos);
    EXPECT_EQ(read_file(dir / "a.log.1").find("second"), std::string::npos);
    EXPECT_NE(read_file(path).find("second"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ewf
