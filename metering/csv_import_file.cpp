/*
 * Reads the file of an import from the configured folder and keeps either its text or the reason
 * it was refused. The constructor stops before opening anything when no folder is set; otherwise
 * the file is opened and its content tested. An empty reason stands for success, so callers ask
 * is_read first and then take either the text or the refusal.
 */
#include "metering/csv_import_file.hpp"

#include <cstring>

#include "base/app_configuration.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/text/escaped_controls.hpp"

namespace ewf {

namespace {

// Why a file's content is no text to import, or "".
std::string text_problem(const std::string& text) {
    if (text.empty()) return "the file is empty";
    // A NUL byte is valid UTF-8, so the test after this one would let it through.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr)
        return "the file is not text: it holds a NUL byte";
    if (!JSON_PARSER::is_valid_utf8(text)) return "the file is not text: it is not valid UTF-8";
    return "";
}

std::string folder_rule() {
    return "imports read only files inside the folder that the setting \"" +
           std::string(APP_CONFIGURATION::import_folder_key) + "\" names";
}

}  // namespace

CSV_IMPORT_FILE::CSV_IMPORT_FILE(const std::string& path) : path_(path) {
    const std::optional<std::string> folder = APP_CONFIGURATION::app_instance().import_folder();
    if (!folder || folder->empty()) {
        reason_ = "no import folder is configured: " + folder_rule();
        return;
    }
    read(*folder);
}

void CSV_IMPORT_FILE::read(const std::string& folder) {
    file_.emplace(folder, path_, max_size);
    if (file_->result() == REGULAR_FILE::outcome::outside) {
        reason_ = "the file is not inside the import folder: " + folder_rule();
    } else {
        reason_ = file_->is_read() ? text_problem(file_->text()) : file_->reason();
    }
    // The opened file is kept only when there is no reason against it, so a refused file's content
    // is let go at once and text() can rely on file_ holding a value.
    if (!reason_.empty()) file_.reset();
}

const std::string& CSV_IMPORT_FILE::text() const {
    require(is_read(), "is_read");
    return file_->text();
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal() const {
    require(!is_read(), "not is_read");
    return refusal_of(path_, reason_);
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal_for_readings_over(std::int64_t max_readings,
                                                         std::int32_t per_row) const {
    // With a per_row of 1 the message says "one for each data row", with 3 it says "3 for each
    // data row".
    const std::string each_row = per_row == 1 ? "one" : std::to_string(per_row);
    return refusal_of(path_, "the file makes more than " + std::to_string(max_readings) + " readings (" +
                                 each_row +
                                 " for each data row), the most that one import may make (setting \"" +
                                 std::string(APP_CONFIGURATION::import_max_readings_key) + "\")");
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal_of(const std::string& path, const std::string& reason) {
    // The path is cut before its control bytes are escaped, so the bound applies to the path as
    // given and no escape sequence is cut in half.
    return ZEM_ERROR::make<INVALID_REQUEST>("Unable to read import file " +
                                            escaped_controls(bounded_echo(path)) + ": " + reason);
}

}  // namespace ewf
