/*
 * Takes the database settings from environment variables, read afresh on each call, and places
 * them in the JSON that the shared test configuration builds.
 */
#include "support/db_test_stack.hpp"

#include <cstdlib>

#include "support/test_configuration.hpp"

namespace ewf::test {

namespace {
std::string env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both become "", so either makes the stack count as
    // unavailable.
    return value != nullptr ? value : "";
}
}  // namespace

bool db_stack_available() {
    return !env("EWF_TEST_DSN").empty();
}

// The extra settings follow the password's closing quote directly, so text that is not empty must
// bring its own leading comma.
std::string db_configuration_json(const std::string& log_file_path, const std::string& extra_settings) {
    return test_configuration_json(
        log_file_path, ", \"datasource_name\": \"" + env("EWF_TEST_DSN") + "\", \"datasource_username\": \"" +
                           env("EWF_TEST_DB_USER") + "\", \"datasource_password\": \"" +
                           env("EWF_TEST_DB_PASSWORD") + "\"" + extra_settings);
}

}  // namespace ewf::test
