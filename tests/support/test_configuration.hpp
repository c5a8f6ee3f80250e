#pragma once
#include <string>
#include <string_view>

namespace ewf::test {

// Writes `json` at `path` atomically, so parallel test processes never read half a file.
void write_file_atomically(const std::string& path, std::string_view json);

// A valid configuration of the "test" environment; `extra_settings` are more members of its
// settings object (",\"key\": value" ...).
std::string test_configuration_json(std::string_view log_file_path, std::string_view extra_settings = "");

}  // namespace ewf::test
