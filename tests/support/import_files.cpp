#include "support/import_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace ewf::test {

IMPORT_FILES::IMPORT_FILES()
    : directory_(std::filesystem::temp_directory_path() /
                 ("ewf-import-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
}

IMPORT_FILES::~IMPORT_FILES() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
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
        if (rows[i] != '"' || !(at_start || at_end)) plain += rows[i];
    }
    return plain;
}

}  // namespace ewf::test
