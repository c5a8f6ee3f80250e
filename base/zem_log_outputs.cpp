/*
 * Holds the process-wide log destinations and passes each admitted line to them. The configured
 * file joins in only after app_file_ready() has run, so callers invoke that before write().
 */
#include "base/zem_log_outputs.hpp"

#include "base/app_configuration.hpp"
#include "base/zem_logger.hpp"

namespace ewf {

ZEM_LOG_OUTPUTS& ZEM_LOG_OUTPUTS::instance() {
    // A failed creation (no valid configuration) is tried again at the next log call.
    static ZEM_LOG_OUTPUTS* const outputs = [] {
        const APP_CONFIGURATION& configuration = APP_CONFIGURATION::app_instance();
        // Never deleted, so the reference stays valid even while other statics are being
        // destroyed.
        return new ZEM_LOG_OUTPUTS(ZEM_LOGGER::priority_of_level(configuration.log_level()),
                                   configuration.log_file_path());
    }();
    return *outputs;
}

ZEM_LOG_OUTPUTS::ZEM_LOG_OUTPUTS(log_priority level, std::string path)
    : configured_level_(level), configured_path_(std::move(path)) {}

bool ZEM_LOG_OUTPUTS::app_file_ready() {
    if (app_file_ && app_file_->is_current()) return true;
    // Needed before a reopen too, although the path is unused there: the call recreates a missing
    // parent folder.
    const std::string path = ZEM_LOGGER::log_file_path();
    if (!app_file_) {
        app_file_.emplace(path);
        return app_file_->is_open();
    }
    return app_file_->reopen();
}

LOG_FILE_WRITER& ZEM_LOG_OUTPUTS::app_file_writer() {
    app_file_ready();
    // The dereference holds even if opening failed, because app_file_ready() leaves app_file_
    // filled either way.
    return *app_file_;
}

void ZEM_LOG_OUTPUTS::write(log_priority priority, log_priority level, std::string_view text) {
    // Lower numbers are more severe, so a priority above the level is dropped.
    if (static_cast<int>(priority) > static_cast<int>(level)) return;
    if (!system_log_) system_log_.emplace("system.log");
    const std::string line = LOG_WRITER::line(priority, text);
    system_log_->write_line(line);
    standard_error_.write_line(line);
    if (app_file_) app_file_->write_line(line);
}

}  // namespace ewf
