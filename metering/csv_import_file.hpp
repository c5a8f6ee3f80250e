#pragma once
// The file argument of a CSV import, read whole before anything is loaded or stored. It must
// lie inside the import folder ("import_folder" of the configuration) once its links and ".."
// are followed, be named by at most 4096 bytes, and be a readable, non-empty regular file of at most 256 MB
// holding text (UTF-8 without NUL bytes). Any other is refused with an INVALID_REQUEST that names the path
// (cut to a bounded length) and the problem; nothing outside the folder is opened.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/zem_error.hpp"
#include "platform/file/regular_file.hpp"

namespace ewf {

class CSV_IMPORT_FILE {
  public:
    static constexpr std::size_t max_size = std::size_t{256} * 1024 * 1024;
    // The longest path taken, as the system's PATH_MAX.
    static constexpr std::size_t max_path = 4096;

    explicit CSV_IMPORT_FILE(const std::string& path);

    bool is_read() const { return reason_.empty(); }
    // Precondition "is_read".
    const std::string& text() const;
    // Precondition "not is_read".
    ZEM_ERROR_REF refusal() const;
    // The refusal of a file that makes more than `max_readings` readings.
    ZEM_ERROR_REF refusal_for_readings_over(std::int64_t max_readings) const;

  private:
    void read(const std::string& resolved_path);
    ZEM_ERROR_REF refused_because(const std::string& reason) const;

    std::string path_;
    std::optional<REGULAR_FILE> file_;
    // Why the file is refused; "" once it is read.
    std::string reason_;
};

}  // namespace ewf
