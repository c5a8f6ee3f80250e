#pragma once
// The configuration a benchmark runs under: the stack's data source (EWF_TEST_*), logging at
// "error" only, or writing log lines would be a good part of what is measured.
#include <string>

namespace ewf::bench {

// The value of an environment variable, "" when unset.
std::string env(const char* name);

// Writes the configuration where this program reads it: the environment `environment` (whose
// name is the database schema) with the settings above.
void write_configuration(const std::string& environment, const std::string& log_file_path);

}  // namespace ewf::bench
