/*
 * Gives a test a fresh directory below a folder of the process and removes it afterwards, and
 * strips border quotes from query rows.
 */
#include "support/import_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace ewf::test {

const std::filesystem::path& import_folder() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ewf-import-" + std::to_string(::getpid()));
    return folder;
}

std::string import_folder_setting() {
    return ", \"import_folder\": \"" + import_folder().string() + "\"";
}

// current_test_info is null outside a running test, so the object must be made within one.
IMPORT_FILES::IMPORT_FILES()
    : directory_(import_folder() / ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
}

IMPORT_FILES::~IMPORT_FILES() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    // The folder itself once no test of the process uses it.
    std::filesystem::remove(import_folder(), ignored);
}

std::string IMPORT_FILES::write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

std::string without_text_quotes(const std::string& rows) {
    std::string plain;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool at_start = i == 0 || rows[i - 1] == '|' || rows[i - 1] == '\n';
        const bool at_end = i + 1 == rows.size() || rows[i + 1] == '|' || rows[i + 1] == '\n';
        // Quotes inside a text stay, those next to a border go: "a"b"|1 becomes a"b|1.
        if (rows[i] != '"' || !(at_start || at_end)) plain += rows[i];
    }
    return plain;
}

}  // namespace ewf::test
