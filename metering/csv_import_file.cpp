#include "metering/csv_import_file.hpp"

#include <cstring>

#include "base/app_configuration.hpp"
#include "metering/import_folder.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {

// Why a file's content is no text to import, or "".
std::string text_problem(const std::string& text) {
    if (text.empty()) return "the file is empty";
    if (std::memchr(text.data(), '\0', text.size()) != nullptr)
        return "the file is not text: it holds a NUL byte";
    if (!JSON_PARSER::is_valid_utf8(text)) return "the file is not text: it is not valid UTF-8";
    return "";
}

}  // namespace

CSV_IMPORT_FILE::CSV_IMPORT_FILE(const std::string& path) : path_(path) {
    const std::optional<std::string> folder = APP_CONFIGURATION::app_instance().import_folder();
    if (!folder || folder->empty()) {
        reason_ =
            "no import folder is configured: imports read only files inside the folder that the setting \"" +
            std::string(APP_CONFIGURATION::import_folder_key) + "\" names";
        return;
    }
    // The system takes no longer path; a longer spelling of one would only swell each reading's name.
    if (path.size() > max_path) {
        reason_ = "the path is longer than " + std::to_string(max_path) + " bytes";
        return;
    }
    const std::optional<std::string> resolved = IMPORT_FOLDER(*folder).resolved(path);
    if (!resolved) {
        reason_ =
            "the file is not inside the import folder: imports read only files inside the folder that the "
            "setting \"" +
            std::string(APP_CONFIGURATION::import_folder_key) + "\" names";
        return;
    }
    read(*resolved);
}

void CSV_IMPORT_FILE::read(const std::string& resolved_path) {
    file_.emplace(resolved_path, max_size);
    reason_ = file_->is_read() ? text_problem(file_->text()) : file_->reason();
    if (!reason_.empty()) file_.reset();
}

const std::string& CSV_IMPORT_FILE::text() const {
    require(is_read(), "is_read");
    return file_->text();
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal() const {
    require(!is_read(), "not is_read");
    return refused_because(reason_);
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refusal_for_readings_over(std::int64_t max_readings) const {
    return refused_because("the file makes more than " + std::to_string(max_readings) +
                           " readings, the most that one import may make (setting \"" +
                           std::string(APP_CONFIGURATION::import_max_readings_key) + "\")");
}

ZEM_ERROR_REF CSV_IMPORT_FILE::refused_because(const std::string& reason) const {
    return ZEM_ERROR::make<INVALID_REQUEST>("Unable to read import file " + bounded_echo(path_) + ": " +
                                            reason);
}

}  // namespace ewf
