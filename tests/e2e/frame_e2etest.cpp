// The real service behind real nginx: start-up, filters, documentation, static files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/db_test_stack.hpp"
#include "support/service_stack.hpp"
#include "support/test_configuration.hpp"

namespace ewf {
namespace {

// Runs the service behind nginx and checks what it prints, logs and serves, and when it refuses to
// start. For the FrameTest cases, SetUp starts a new stack that logs into a directory of its own
// and then fills the stack's www directory with the files that the requests ask for; TearDown
// drops the stack before deleting the logs. The start-up tests use no fixture: each builds stacks
// from its own configuration text, as the process is often expected to end by itself.
class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping returns from SetUp here, so stack_ stays null and the test body does not run.
        if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
        // The process id in the name keeps test processes that run at the same time out of each
        // other's logs.
        log_dir_ = std::filesystem::temp_directory_path() / ("ewf-e2e-logs-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left logs here, and their lines could
        // satisfy the checks of this run.
        std::filesystem::remove_all(log_dir_);
        stack_ = std::make_unique<test::SERVICE_STACK>(
            test::db_configuration_json((log_dir_ / "nested" / "app.log").string()));
        // The stack comes first because these paths lie in its work directory. Each stream is a
        // temporary that closes at the end of its statement, so the content is written out before
        // a request reads it.
        std::ofstream(stack_->work_dir() / "www" / "index.html") << "<h1>home</h1>";
        std::filesystem::create_directories(stack_->work_dir() / "www" / "css");
        std::ofstream(stack_->work_dir() / "www" / "css" / "site.css") << "body{}";
        // Placed beside www, not in it: this is the file that NothingOutsideWwwIsServed tries to
        // reach.
        std::ofstream(stack_->work_dir() / "secret.txt") << "top secret";
    }
    void TearDown() override {
        stack_.reset();
        std::filesystem::remove_all(log_dir_);
    }

    std::string app_log() const { return test::read_text_file(log_dir_ / "nested" / "app.log"); }

    std::filesystem::path log_dir_;
    std::unique_ptr<test::SERVICE_STACK> stack_;
};

TEST_F(FrameTest, StartUpReportsThenLogsInitialisationInEveryOutput) {
    auto answer = stack_->request("GET", "/api/doc");  // the service has started once it answers
    EXPECT_EQ(answer.status, 200);
    std::string out = stack_->standard_output();
    // The exact beginning of standard output, in the order in which start-up reads its settings. A
    // new, reworded or moved report has to be changed here as well. Only the start is compared, as
    // later output depends on the requests.
    const std::string reports = "DEBUG: configuration_value->path of '" EWF_SERVICE_CONFIGURATION_PATH
                                "' exists:True\n"
                                "DEBUG:configuration_value->l_json_parser.is_valid:True\n"
                                "INFO: set_application_environment->Found argument environment:test\n"
                                "DEBUG:Got value from json key:logger_level=debug\n"
                                "INFO: set_logger_level->Found argument log_level:debug\n"
                                "DEBUG:Got value from json key:ewf_listening_port=9999\n"
                                "DEBUG: Application port is:9999\n"
                                "DEBUG:Got value from json key:log_file_path=" +
                                (log_dir_ / "nested" / "app.log").string() + "\n";
    // Every request connects the database with the configured data source.
    EXPECT_EQ(out.substr(0, reports.size()), reports);

    // Two log lines directly after each other, each opening with a time such as "03/05/2019
    // 7:04:09.123 AM": the hour may have one digit, the other parts are padded. The escape
    // sequences around the message are terminal colours and belong to the expected text.
    static const std::regex first_two(
        R"(^\d\d/\d\d/\d{4} \d{1,2}:\d\d:\d\d\.\d{3} [AP]M - DEBUG - \x1b\[30m\(EWF_APP\): -------------------> EWF_APP Application initialize <------------------------\x1b\[0m\n)"
        R"(\d\d/\d\d/\d{4} \d{1,2}:\d\d:\d\d\.\d{3} [AP]M - DEBUG - \x1b\[30m\(EWF_APP\):listening_port:9999\x1b\[0m\n)");
    // Standard error, the system log and the configured log file must all carry the same start-up
    // and request lines.
    for (const std::string& output : {stack_->standard_error(), stack_->system_log(), app_log()}) {
        EXPECT_TRUE(std::regex_search(output, first_two)) << output;
        EXPECT_NE(
            output.find(
                "(EWF_APP_EXECUTION):------------------------> Starting Request -------------------------->"),
            std::string::npos);
        EXPECT_NE(output.find("(EWF_APP_EXECUTION):Setting CORS filter"), std::string::npos);
        EXPECT_NE(output.find("(EWF_APP_EXECUTION):clean\x1b[0m\n"), std::string::npos);
        EXPECT_NE(output.find("(EWF_APP_EXECUTION):<--------- ENDING Request ---------------"),
                  std::string::npos);
    }
}

TEST_F(FrameTest, EveryRequestLeavesOneAccessLogLine) {
    stack_->request("GET", "/api/doc");
    stack_->request("GET", "/missing.html");
    std::string out = stack_->standard_output();
    std::size_t access_lines = 0;
    // An access line shows the status right after the quote that closes the request, hence the
    // pattern. Going on from at + 1 keeps the search from finding the same match again. The whole
    // output is counted, so a request made while starting up would raise the total above 2.
    for (std::size_t at = out.find("\" 200 "); at != std::string::npos; at = out.find("\" 200 ", at + 1))
        ++access_lines;
    for (std::size_t at = out.find("\" 404 "); at != std::string::npos; at = out.find("\" 404 ", at + 1))
        ++access_lines;
    // Searching from the first documentation request on makes the order count: the line for the
    // missing page has to come after it.
    std::string rest = out.substr(out.find("GET /api/doc"));
    EXPECT_EQ(access_lines, 2u) << out;
    EXPECT_NE(rest.find("GET /api/doc"), std::string::npos);
    EXPECT_NE(rest.find("GET /missing.html"), std::string::npos);
}

TEST_F(FrameTest, DocumentationAndStaticFiles) {
    auto doc = stack_->request("GET", "/api/doc");
    EXPECT_EQ(doc.status, 200);
    EXPECT_NE(doc.body.find("/api/doc"), std::string::npos);
    // This has to be an ASSERT: the next line dereferences the header, which is null when absent.
    ASSERT_NE(doc.header("Access-Control-Allow-Origin"), nullptr);
    EXPECT_EQ(*doc.header("Access-Control-Allow-Origin"), "*");

    // Only success is ruled out for a POST; which refusal it gets is left open.
    auto post_doc = stack_->request("POST", "/api/doc", "x");
    EXPECT_NE(post_doc.status, 200);

    auto root = stack_->request("GET", "/");
    EXPECT_EQ(root.status, 200);
    EXPECT_EQ(root.body, "<h1>home</h1>");
    EXPECT_EQ(*root.header("Content-Type"), "text/html");
    // "<h1>home</h1>" is 4 + 4 + 5 = 13 bytes, and SetUp wrote it without a line end.
    EXPECT_EQ(*root.header("Content-Length"), "13");

    auto css = stack_->request("GET", "/css/site.css");
    EXPECT_EQ(css.status, 200);
    EXPECT_EQ(css.body, "body{}");

    EXPECT_EQ(stack_->request("GET", "/nothing.js").status, 404);
}

TEST_F(FrameTest, NothingOutsideWwwIsServed) {
    // %2e stands for a dot and %2f for a slash, in either letter case. The paths through css go
    // down one directory and up two, so they too end beside www once resolved.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/css/../../secret.txt",
                             "/%2E%2E%2Fsecret.txt", "/css/%2e%2e/%2e%2e/secret.txt", "/..%2fsecret.txt"}) {
        auto answer = stack_->request("GET", path);
        // The status of the refusal is left open, since nginx or the service may give it. The body
        // is checked as well, so the content may not leak through an error answer either.
        EXPECT_NE(answer.status, 200) << path;
        EXPECT_EQ(answer.body.find("top secret"), std::string::npos) << path;
    }
}

TEST_F(FrameTest, MaintenanceAnswersBeforeAnythingElse) {
    // Written while the service is running: maintenance begins with the next request, without a
    // restart, and the file's content becomes the answer.
    std::ofstream(stack_->work_dir() / ".maintenance") << "back at noon";
    auto answer = stack_->request("GET", "/api/doc");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body, "back at noon");
    EXPECT_EQ(*answer.header("Content-Type"), "text/plain");
    // The same path carries this header in normal operation, so its absence shows that maintenance
    // answers ahead of the CORS filter.
    EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), nullptr);

    // Truncating leaves an empty file in place. Its presence still means maintenance, and a
    // default text replaces the missing message.
    std::ofstream(stack_->work_dir() / ".maintenance", std::ios::trunc).close();
    answer = stack_->request("GET", "/");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body, "In maintenance, please come back later ...");

    std::filesystem::remove(stack_->work_dir() / ".maintenance");
    EXPECT_EQ(stack_->request("GET", "/").status, 200);
}

TEST(FrameStartUpTest, BadConfigurationEndsTheProcessBeforeServing) {
    struct row {
        std::string content;
        std::string last_report;
    };
    // The last report shows how far start-up came: unreadable JSON falls back to default values,
    // "staging" is refused as an environment, and the port "x" is still printed before the process
    // ends.
    const row rows[] = {
        {"not json", "WARN:Could not read configuration file:" EWF_SERVICE_CONFIGURATION_PATH
                     " setting default values\n"},
        {R"({"current_system": {"environment": "staging"}})",
         "ERROR: set_application_environment->configuration argument:--environment is not a "
         "valid_application_environment:staging\n"},
        {R"({"current_system": {"environment": "test"}, "test": {"logger_level": "debug", "ewf_listening_port": "x"}})",
         "DEBUG:Got value from json key:ewf_listening_port=x\n"},
    };
    for (const row& r : rows) {
        test::SERVICE_STACK stack(r.content);
        std::optional<int> status = stack.wait_for_exit(10);
        // An empty result means that the process was still running when the wait ended; the ASSERT
        // keeps the next line from reading a status that is not there.
        ASSERT_TRUE(status.has_value()) << r.content;
        EXPECT_NE(*status, 0);
        std::string out = stack.standard_output();
        EXPECT_TRUE(out.ends_with(r.last_report)) << out;
        // The process has to end before its first log entry, so the system log stays empty.
        EXPECT_EQ(stack.system_log(), "");
    }
}

// An import bound that no import could use ends the process at start-up, naming the setting on
// standard error, before any request meets it.
TEST(FrameStartUpTest, AnImportBoundThatIsNoPositiveIntegerEndsTheProcess) {
    // Each setting is pasted into the configuration as raw JSON. That is why "many" keeps its own
    // quotes, which the error message then repeats.
    for (const std::string setting : {"0", "-5", "1.5", R"("many")", "true"}) {
        test::SERVICE_STACK stack(
            test::test_configuration_json("app.log", R"(, "import_max_readings": )" + setting));
        std::optional<int> status = stack.wait_for_exit(10);
        ASSERT_TRUE(status.has_value()) << setting;
        // Exactly 1 is required here, where the test above accepts any status but 0.
        EXPECT_EQ(*status, 1) << setting;
        const std::string errors = stack.standard_error();
        EXPECT_TRUE(
            errors.ends_with("The setting \"import_max_readings\" of the environment \"test\" "
                             "in " EWF_SERVICE_CONFIGURATION_PATH " is " +
                             setting +
                             ": it must be a positive integer, the most readings one import may make; "
                             "the service does not start\n"))
            << errors;
    }
}

// A positive integer, as a number or as text, or no setting (the default): the service serves.
TEST(FrameStartUpTest, AnImportBoundThatIsAPositiveIntegerOrMissingStarts) {
    if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
    for (const std::string member :
         {R"(, "import_max_readings": 5)", R"(, "import_max_readings": "7")", ""}) {
        test::SERVICE_STACK stack(test::db_configuration_json("app.log", member));
        EXPECT_EQ(stack.request("GET", "/api/doc").status, 200) << member;
        EXPECT_TRUE(stack.is_running()) << member;
        // The name of the setting on standard error would be a complaint about it, so an accepted
        // or missing setting must leave no trace there.
        EXPECT_EQ(stack.standard_error().find("import_max_readings"), std::string::npos) << member;
    }
}

}  // namespace
}  // namespace ewf
