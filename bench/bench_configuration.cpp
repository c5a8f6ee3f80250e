/*
 * Assembles the benchmark configuration as JSON text from the arguments and three environment
 * variables, then hands it to an atomic write at the path the program reads its settings from.
 * Unset variables become empty JSON strings, so the text stays well formed without them.
 */
#include "bench_configuration.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/app_configuration.hpp"
#include "support/test_configuration.hpp"

namespace ewf::bench {

namespace {
std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
}  // namespace

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void write_configuration(const std::string& environment, const std::string& log_file_path) {
    std::string json = R"({"current_system": {"environment": )" + json_string(environment) + "}, ";
    // The key must equal the current_system value written above, as it names the settings object
    // that value selects.
    json += json_string(environment) + R"(: {"logger_level": "error", "ewf_listening_port": 9999, )";
    json += R"("log_file_path": )" + json_string(log_file_path);
    json += R"(, "datasource_name": )" + json_string(env("EWF_TEST_DSN"));
    json += R"(, "datasource_username": )" + json_string(env("EWF_TEST_DB_USER"));
    json += R"(, "datasource_password": )" + json_string(env("EWF_TEST_DB_PASSWORD"));
    json += "}}";
    test::write_file_atomically(std::string(configuration_file_location()), json);
}

}  // namespace ewf::bench
