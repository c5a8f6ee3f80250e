#pragma once
// Files for the imports of one test, in a directory of their own that goes with the object, and
// the rows of a query as the import tests compare them.
#include <filesystem>
#include <string>

namespace ewf::test {

// Seed rows for imports: the reading indexes and event statuses, measuring point 1 (keys from 100
// on for new points) and charge template 1.
inline constexpr const char* import_seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(3,'Line 2',1),(4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','Ground floor');"
    "ALTER SEQUENCE measuring_point_id_seq RESTART WITH 100;"
    "INSERT INTO charge_template (id, name, charge_max) VALUES (1,'Office day',2000)";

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
