#include "metering/csv_import_file.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

CSV_IMPORT_FILE::CSV_IMPORT_FILE(const std::string& path) : path_(path), file_(path, max_size) {}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal() const {
    require(!is_read(), "not is_read");
    const std::string reason = file_.is_read() ? "the file is empty" : file_.reason();
    return ZEM_ERROR::make<INVALID_REQUEST>("Unable to read import file " + path_ + ": " + reason);
}

}  // namespace ewf
