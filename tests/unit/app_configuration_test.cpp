/*
 * Checks how APP_CONFIGURATION is made from a JSON file: the settings it yields, the lines it
 * prints on the way and the failure that stops it. The fixture writes a file, make() creates the
 * configuration from it while capturing standard output, and the tests compare the result with
 * exact text. Tables of rows cover the bad files and the import bound. Later reads of a made
 * configuration print too, so they are wrapped in captures of their own.
 */
#include "base/app_configuration.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/contract_expect.hpp"

namespace ewf {
namespace {

class AppConfigurationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("ewf-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "ewf_entities.json").string();
    }
    // Removes the whole tree, which also covers the test that puts a directory where the file
    // belongs.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before make() reads it.
    void write(const std::string& content) { std::ofstream(path_, std::ios::trunc) << content; }

    struct outcome {
        std::string standard_output;
        std::string failure;  // contract tag or failure message, "" when made
        // Stays null when creation threw, so check failure before using it.
        std::unique_ptr<APP_CONFIGURATION> configuration;
    };

    // Turns creation into a value that tests can compare. Exceptions are caught inside the
    // capture, so what was printed before a failure is kept and the capture is ended on that path
    // too.
    outcome make() {
        outcome result;
        ::testing::internal::CaptureStdout();
        try {
            // The contract catch comes first so that a violation is recorded by its tag, even if
            // it could also be caught as a std::exception.
            result.configuration = APP_CONFIGURATION::make_from_file(path_);
        } catch (const CONTRACT_VIOLATION& violation) {
            result.failure = violation.tag();
        } catch (const std::exception& failure) {
            result.failure = failure.what();
        }
        result.standard_output = ::testing::internal::GetCapturedStdout();
        return result;
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(AppConfigurationTest, ValidFileReportsEachSettingInOrder) {
    // The prod section holds a made-up level and creation still succeeds: the settings come from
    // the section that current_system names, here dev.
    write(R"({"current_system": {"environment": "dev"},
              "prod": {"logger_level": "nonsense"},
              "dev": {"logger_level": "debug", "ewf_listening_port": 8080, "log_file_path": "/tmp/x/app.log",
                      "datasource_password": "secret"}})");
    outcome made = make();
    ASSERT_EQ(made.failure, "");
    // The whole output is compared, so the order of the lines and their spacing count, including
    // the blank that follows "DEBUG:" in some lines and not in others.
    EXPECT_EQ(made.standard_output, "DEBUG: configuration_value->path of '" + path_ +
                                        "' exists:True\n"
                                        "DEBUG:configuration_value->l_json_parser.is_valid:True\n"
                                        "INFO: set_application_environment->Found argument environment:dev\n"
                                        "DEBUG:Got value from json key:logger_level=debug\n"
                                        "INFO: set_logger_level->Found argument log_level:debug\n"
                                        "DEBUG:Got value from json key:ewf_listening_port=8080\n"
                                        "DEBUG: Application port is:8080\n"
                                        "DEBUG:Got value from json key:log_file_path=/tmp/x/app.log\n");
    const APP_CONFIGURATION& c = *made.configuration;
    EXPECT_EQ(c.application_port(), 8080);
    EXPECT_EQ(c.log_level(), "debug");
    EXPECT_EQ(c.log_file_path(), "/tmp/x/app.log");
    // The schema carries the name of the environment.
    EXPECT_EQ(c.current_db_schema(), "dev");
    EXPECT_TRUE(c.is_development());
    EXPECT_FALSE(c.is_prod());

    ::testing::internal::CaptureStdout();
    // Reading the password prints nothing, unlike other settings: the captured text below consists
    // of the warning for the missing company alone.
    EXPECT_EQ(c.configuration_value("datasource_password"), "secret");
    // The key is built from the argument: "company" is looked up as "default_selected_company",
    // and a missing one gives no value rather than a failure.
    EXPECT_EQ(c.selected_entity_primary_key("company"), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARN: Unavailable value 'default_selected_company' into " + path_ + " \n");
}

TEST_F(AppConfigurationTest, SettingsAreReadAsText) {
    // One member per JSON type, so that both the types that can be read as text and those that
    // cannot are covered.
    write(R"({"current_system": {"environment": "test"},
              "test": {"logger_level": "info", "ewf_listening_port": "8081", "n": 7, "r": 0.1, "big": 12345678901234,
                       "s": "a\u00e9\"", "o": {"k": 1}, "a": [1], "b": true, "z": null}})");
    outcome made = make();
    ASSERT_EQ(made.failure, "");
    const APP_CONFIGURATION& c = *made.configuration;
    // The port is given as the string "8081" here and as a number in the test above; both forms
    // are accepted.
    EXPECT_EQ(c.application_port(), 8081);
    // A missing log path falls back to this name with a warning, whereas a missing level or port
    // stops creation.
    EXPECT_EQ(c.log_file_path(), "application.log");
    EXPECT_NE(made.standard_output.find("WARN: Unavailable value 'log_file_path' into " + path_ + " \n"),
              std::string::npos);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(c.configuration_value("n"), "7");
    // 0.1 has no exact double, and 17 significant digits show the stored value.
    EXPECT_EQ(c.configuration_value("r"), "0.10000000000000001");
    // Beyond the 32-bit range, and still written without an exponent.
    EXPECT_EQ(c.configuration_value("big"), "12345678901234");
    EXPECT_EQ(c.configuration_value("s"), "a\xC3\xA9\"");
    // A found object prints no line. A member of another type and a missing member both give null,
    // but their warnings differ.
    EXPECT_NE(c.configuration_object("o"), nullptr);
    EXPECT_EQ(c.configuration_object("n"), nullptr);
    EXPECT_EQ(c.configuration_object("missing"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "DEBUG:Got value from json key:n=7\n"
              "DEBUG:Got value from json key:r=0.10000000000000001\n"
              "DEBUG:Got value from json key:big=12345678901234\n"
              "DEBUG:Got value from json key:s=a\xC3\xA9\"\n"
              "WARN: Unavailable value 'n' into " +
                  path_ +
                  " NOT A JSON_OBJECT \n"
                  "WARN: Unavailable value 'missing' into " +
                  path_ + " \n");
    // An object, an array, a boolean and a null have no text form: reading one prints the warning
    // and then violates a contract.
    for (const char* key : {"o", "a", "b", "z"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(test::violated_tag([&] { c.configuration_value(key); }), "untreated_json_type");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "WARN:Value '" + std::string(key) + "' into " + path_ +
                      " has not been treated as JSON_TYPE above  \n");
    }
    ::testing::internal::CaptureStdout();
    // The violated contract is what counts here; the output is captured just to be dropped.
    EXPECT_EQ(test::violated_tag([&] { c.quellmar_json_o(); }), "attached configuration_object");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(AppConfigurationTest, BadFilesStopCreationWithTheirReports) {
    // These pieces are what creation prints as it passes each stage: file found, JSON parsed,
    // environment accepted, level read. A row joins the pieces for the stages its file survives,
    // then adds the line of the stage that stops it.
    const std::string exists = "DEBUG: configuration_value->path of '" + path_ + "' exists:True\n";
    const std::string parsed = "DEBUG:configuration_value->l_json_parser.is_valid:True\n";
    const std::string dev = "INFO: set_application_environment->Found argument environment:dev\n";
    const std::string level =
        "DEBUG:Got value from json key:logger_level=debug\n"
        "INFO: set_logger_level->Found argument log_level:debug\n";
    struct row {
        std::string content;  // "" for no file
        std::string output;
        std::string failure;
    };
    // The rows follow the order of the stages. "Dev" is refused because environment names are
    // case-sensitive. The ports 8080.5, "80a" and 4294967296, which is 2^32, are printed as read
    // and then refused. The level "DEBUG" gets furthest: all settings are read and reported before
    // valid_log_level fails, so that check comes last. A list as level fails earlier, while it is
    // being read.
    const row rows[] = {
        {"", "DEBUG: configuration_value->path of '" + path_ + "' exists:False\n",
         "configuration_general_json_obj /= Void"},
        {"{",
         exists + "DEBUG:configuration_value->l_json_parser.is_valid:False\n" +
             "WARN:Could not read configuration file:" + path_ + " setting default values\n",
         "False"},
        {"[1]",
         exists + parsed + "WARN:Could not read configuration file:" + path_ + " setting default values\n",
         "False"},
        {R"({"dev": {}})", exists + parsed, "attached {JSON_OBJECT} l_conf_general_obj"},
        {R"({"current_system": 1})", exists + parsed, "attached {JSON_OBJECT} l_conf_general_obj"},
        {R"({"current_system": {"environment": 3}})",
         exists + parsed + "ERROR: set_application_environment current_system key not found into json file",
         "current_system_json_key_not_found"},
        {R"({"current_system": {"environment": "Dev"}})",
         exists + parsed +
             "ERROR: set_application_environment->configuration argument:--environment is not a "
             "valid_application_environment:Dev\n",
         "False"},
        {R"({"current_system": {"environment": "dev"}, "prod": {"logger_level": "debug"}})",
         exists + parsed + dev, "attached {JSON_OBJECT} l_conf_general_obj"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"ewf_listening_port": 1}})",
         exists + parsed + dev + "WARN: Unavailable value 'logger_level' into " + path_ + " \n",
         "set_logger_level->Unable to getenvironment from json_file:logger_level"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "debug"}})",
         exists + parsed + dev + level + "WARN: Unavailable value 'ewf_listening_port' into " + path_ + " \n",
         "app_port_is_not_an_int"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "debug", "ewf_listening_port": 8080.5}})",
         exists + parsed + dev + level + "DEBUG:Got value from json key:ewf_listening_port=8080.5\n",
         "app_port_is_not_an_int"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "debug", "ewf_listening_port": "80a"}})",
         exists + parsed + dev + level + "DEBUG:Got value from json key:ewf_listening_port=80a\n",
         "app_port_is_not_an_int"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "debug", "ewf_listening_port": 4294967296}})",
         exists + parsed + dev + level + "DEBUG:Got value from json key:ewf_listening_port=4294967296\n",
         "app_port_is_not_an_int"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "DEBUG", "ewf_listening_port": 1,
             "log_file_path": "a.log"}})",
         exists + parsed + dev +
             "DEBUG:Got value from json key:logger_level=DEBUG\n"
             "INFO: set_logger_level->Found argument log_level:DEBUG\n"
             "DEBUG:Got value from json key:ewf_listening_port=1\n"
             "DEBUG: Application port is:1\n"
             "DEBUG:Got value from json key:log_file_path=a.log\n",
         "valid_log_level"},
        {R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": ["debug"]}})",
         exists + parsed + dev + "WARN:Value 'logger_level' into " + path_ +
             " has not been treated as JSON_TYPE above  \n",
         "untreated_json_type"},
    };
    for (const row& r : rows) {
        // Clears the previous row's file, so that empty content means no file at all.
        std::filesystem::remove(path_);
        if (!r.content.empty()) write(r.content);
        outcome made = make();
        EXPECT_EQ(made.failure, r.failure) << r.content;
        EXPECT_EQ(made.standard_output, r.output) << r.content;
        // A failed creation hands back no configuration, not a half-filled one.
        EXPECT_EQ(made.configuration, nullptr);
    }
}

// Only a positive integer bounds imports; start-up refuses anything else by its JSON text, while
// a missing setting leaves the default. Each import then reads the bound it was checked to be.
TEST_F(AppConfigurationTest, ImportMaxReadingsMustBeAPositiveIntegerWhenGiven) {
    struct row {
        std::string setting;  // the member's JSON text, "" for none
        std::int64_t bound;   // 0: a problem
    };
    // The first row leaves the member out, while the row with two quotes gives an empty JSON
    // string, which is refused. 1e6 counts as an integer because its value is whole, and digits in
    // quotes pass unless a blank or letter joins them. 9223372036854775807 is the largest 64-bit
    // signed integer, so one more is refused.
    const row rows[] = {
        {"", APP_CONFIGURATION::default_import_max_readings},
        {"5", 5},
        {R"("7")", 7},
        {"1e6", 1000000},
        {"9223372036854775807", 9223372036854775807},
        {"0", 0},
        {"-3", 0},
        {"1.5", 0},
        {R"("abc")", 0},
        {R"("12x")", 0},
        {R"(" 12")", 0},
        {R"("")", 0},
        {"9223372036854775808", 0},
        {"true", 0},
        {"null", 0},
        {"[5]", 0},
        {R"({"n":5})", 0},
    };
    for (const row& r : rows) {
        // The comma belongs to the member, so the JSON stays valid without it: "5" adds ,
        // "import_max_readings": 5 after the port.
        const std::string member = r.setting.empty() ? "" : R"(, "import_max_readings": )" + r.setting;
        write(R"({"current_system": {"environment": "dev"}, "dev": {"logger_level": "debug", )"
              R"("ewf_listening_port": 1)" +
              member + "}}");
        outcome made = make();
        // Creation succeeds even with a bad bound; the problem is reported by the separate call
        // below. ASSERT ends the test here, before a null pointer could be used.
        ASSERT_NE(made.configuration, nullptr) << r.setting;
        ::testing::internal::CaptureStdout();
        const std::optional<std::string> problem = made.configuration->import_max_readings_problem();
        if (r.bound > 0) {
            // The bound is read only in rows without a problem.
            EXPECT_EQ(problem, std::nullopt) << r.setting;
            EXPECT_EQ(made.configuration->import_max_readings(), r.bound) << r.setting;
        } else {
            // The message quotes the setting as JSON text, so rows are spelled the way it is given
            // back: quotes stay around "abc", and the object has no blanks.
            EXPECT_EQ(problem, "The setting \"import_max_readings\" of the environment \"dev\" in " + path_ +
                                   " is " + r.setting +
                                   ": it must be a positive integer, the most readings one import may make");
        }
        ::testing::internal::GetCapturedStdout();
    }
}

// A directory passes the existence check but cannot be read as a file, so creation fails with the
// tag of a missing file although the report says exists:True.
TEST_F(AppConfigurationTest, ADirectoryAtThePathCannotBeRead) {
    std::filesystem::create_directories(path_);
    outcome made = make();
    EXPECT_EQ(made.failure, "configuration_general_json_obj /= Void");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check:
    // 0 when the output begins with the line, npos otherwise. Whatever is printed after it is left
    // open.
    EXPECT_EQ(
        made.standard_output.rfind("DEBUG: configuration_value->path of '" + path_ + "' exists:True\n", 0),
        0u);
}

}  // namespace
}  // namespace ewf
