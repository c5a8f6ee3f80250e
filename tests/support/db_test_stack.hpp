#pragma once
// The test stack's database, as the test command exports it.
#include <string>

namespace ewf::test {

// True when the test command started the stack (EWF_TEST_DSN and friends are set).
bool db_stack_available();

// A valid "test" configuration naming the stack's data source, user and password.
std::string db_configuration_json(const std::string& log_file_path, const std::string& extra_settings = "");

}  // namespace ewf::test
