#pragma once
// Files for the imports of one test, in a directory of their own that goes with the object, and
// the rows of a query as the import tests compare them.
#include <filesystem>
#include <string>

namespace ewf::test {

// The folder that the service of the tests imports from (its "import_folder"), one per test
// process, under the system's temporary one.
const std::filesystem::path& import_folder();
// The setting that names it, as a member of the settings object: ", \"import_folder\": ...".
std::string import_folder_setting();

class IMPORT_FILES {
  public:
    // A new directory inside the import folder, named after the running test.
    IMPORT_FILES();
    ~IMPORT_FILES();
    IMPORT_FILES(const IMPORT_FILES&) = delete;
    IMPORT_FILES& operator=(const IMPORT_FILES&) = delete;

    const std::filesystem::path& directory() const { return directory_; }
    // Writes `content` as the file `name`; answers its path.
    std::string write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path directory_;
};

// Rows as SERVICE_TABLES_TEST::query_rows writes them, without the double quotes around texts.
std::string without_text_quotes(const std::string& rows);

}  // namespace ewf::test
