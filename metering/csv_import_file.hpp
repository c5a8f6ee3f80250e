#pragma once
// The file argument of a CSV import, read whole before anything is loaded or stored. It must be
// a readable, non-empty regular file of at most 256 MB inside the import folder ("import_folder"
// of the configuration), holding text (UTF-8 without NUL bytes). Inside or outside is decided by
// the file that is opened, links and ".." followed by the system (see REGULAR_FILE). Any other
// is refused with an INVALID_REQUEST that names the path (cut to a bounded length, control bytes
// escaped) and the problem; nothing outside the folder is read.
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

    explicit CSV_IMPORT_FILE(const std::string& path);

    bool is_read() const { return reason_.empty(); }
    // Precondition "is_read".
    const std::string& text() const;
    // Precondition "not is_read".
    ZEM_ERROR_REF refusal() const;
    // The refusal of a file that makes more than `max_readings` readings, `per_row` for each
    // data row.
    ZEM_ERROR_REF refusal_for_readings_over(std::int64_t max_readings, std::int32_t per_row) const;
    // The refusal of the import file `path` for `reason`.
    static ZEM_ERROR_REF refusal_of(const std::string& path, const std::string& reason);

  private:
    void read(const std::string& folder);

    std::string path_;
    std::optional<REGULAR_FILE> file_;
    // Why the file is refused; "" once it is read.
    std::string reason_;
};

}  // namespace ewf
