#pragma once
// The file argument of a CSV import, read whole before anything is stored. A path that is not
// a readable, non-empty regular file of at most 256 MB is refused with an INVALID_REQUEST that
// names the path and the problem; the path is used as the caller sent it.
#include <cstddef>
#include <string>

#include "base/zem_error.hpp"
#include "platform/file/regular_file.hpp"

namespace ewf {

class CSV_IMPORT_FILE {
  public:
    static constexpr std::size_t max_size = std::size_t{256} * 1024 * 1024;

    explicit CSV_IMPORT_FILE(const std::string& path);

    bool is_read() const { return file_.is_read() && !file_.text().empty(); }
    const std::string& text() const { return file_.text(); }
    // Precondition "not is_read".
    ZEM_ERROR_REF refusal() const;

  private:
    std::string path_;
    REGULAR_FILE file_;
};

}  // namespace ewf
