/*
 * Builds the JSON text of a test configuration and puts it on disk through a temporary file and a
 * rename.
 */
#include "support/test_configuration.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ewf::test {

void write_file_atomically(const std::string& path, std::string_view json) {
    std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path());
    // The temporary lies beside the target, since a rename is atomic only within one file system.
    std::filesystem::path temporary = target;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    {
        // Leaving this scope closes and flushes the stream before the rename makes the content
        // visible.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json;
    }
    std::filesystem::rename(temporary, target);
}

std::string test_configuration_json(std::string_view log_file_path, std::string_view extra_settings) {
    std::string json = R"({"current_system": {"environment": "test"}, "test": {"logger_level": "debug", )";
    json += R"("ewf_listening_port": 9999, "log_file_path": ")";
    json += log_file_path;
    json += "\"";
    json += extra_settings;
    json += "}}";
    return json;
}

}  // namespace ewf::test
