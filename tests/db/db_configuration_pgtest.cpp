// Every database test process reads this suite's own configuration: the stack's data source.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "support/db_test_stack.hpp"
#include "support/import_files.hpp"
#include "support/test_configuration.hpp"

namespace ewf {
namespace {

class DB_CONFIGURATION : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
        test::write_file_atomically(
            std::string(configuration_file_location()),
            test::db_configuration_json(
                EWF_BINARY_DIR "/logs/db/application.log",
                ",\"default_selected_test_node\": \"-1\", \"default_selected_test_role\": 0,"
                "\"default_selected_tag\": \"abc\", \"default_selected_test_tag\": \"x1\","
                // What customer invoices read for their figures and print data.
                "\"vat-value\": \"0.19\", \"s-teluvia-branch-pk\": 77, \"s-teluvia-uf-value\": \"30000.5\","
                "\"quellmar\": {\"name\": \"Quellmar\"}" +
                    test::import_folder_setting()));
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DB_CONFIGURATION);

}  // namespace
}  // namespace ewf
