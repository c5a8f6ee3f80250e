#include "base/zem_logger.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/app_configuration.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
LOG_OUTPUT*& observer() {
    static LOG_OUTPUT* installed = nullptr;
    return installed;
}

int colour_of(log_priority priority) {
    switch (priority) {
        case log_priority::alert:
        case log_priority::critical:
        case log_priority::error:
        case log_priority::warning:
            return 31;
        case log_priority::information:
            return 32;
        default:
            return 30;
    }
}
}  // namespace

void ZEM_LOGGER::set_observer(LOG_OUTPUT* output) {
    observer() = output;
}

ZEM_LOGGER ZEM_LOGGER::make_from_class(std::string class_name) {
    ZEM_LOGGER logger(std::move(class_name));
    logger.default_file_writer_ = std::make_unique<LOG_FILE_WRITER>("system.log");
    logger.stderr_writer_ = std::make_unique<LOG_STDERR_WRITER>();
    logger.register_writer(*logger.default_file_writer_);
    logger.register_writer(*logger.stderr_writer_);
    std::string path = log_file_path();
    require(!path.empty(), "valid_a_path");
    logger.app_file_log_writer_ = std::make_unique<LOG_FILE_WRITER>(path);
    logger.set_level(APP_CONFIGURATION::app_instance().log_level());
    logger.register_writer(*logger.app_file_log_writer_);
    if (logger.app_file_log_writer_->has_error()) {
        logger.write_emergency("Cannot open log file '" + APP_CONFIGURATION::app_instance().log_file_path() +
                               "'\n");
    }
    return logger;
}

std::string ZEM_LOGGER::log_file_path() {
    const std::string& configured = APP_CONFIGURATION::app_instance().log_file_path();
    std::filesystem::path path(configured);
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    std::error_code ignored;
    if (!std::filesystem::exists(parent, ignored)) std::filesystem::create_directories(parent, ignored);
    if (!std::filesystem::is_directory(parent, ignored) || ::access(parent.c_str(), W_OK) != 0) {
        std::string warning =
            "WARN: " + configured + " parent directory is not writtable and cannot be created\n";
        std::fwrite(warning.data(), 1, warning.size(), stdout);
        std::fflush(stdout);
    }
    return path.string();
}

void ZEM_LOGGER::set_level(std::string_view level) {
    require(valid_log_level(level), "valid_log_level (a_level)");
    log_priority priority = level == debug_level  ? log_priority::debug
                            : level == info_level ? log_priority::information
                                                  : log_priority::error;
    for (LOG_WRITER* writer : {static_cast<LOG_WRITER*>(default_file_writer_.get()),
                               static_cast<LOG_WRITER*>(app_file_log_writer_.get()),
                               static_cast<LOG_WRITER*>(stderr_writer_.get())}) {
        if (writer != nullptr) writer->set_level(priority);
    }
}

TERMINAL_STRING ZEM_LOGGER::colorized(log_priority priority, std::string message) {
    TERMINAL_STRING coloured(std::move(message));
    coloured.set_foreground_color(colour_of(priority));
    return coloured;
}

bool ZEM_LOGGER::takes(log_priority priority) const {
    if (observer() != nullptr) return true;
    for (const LOG_WRITER* writer : writers_) {
        if (writer->admits(priority)) return true;
    }
    return false;
}

void ZEM_LOGGER::write(log_priority priority, std::string_view message) {
    require(!writers_.empty(), "log_writer_registered");
    require(!message.empty(), "valid_msg");
    std::size_t writer_count = writers_.size();
    std::string text = "(" + current_class_ + "):";
    text += message;
    std::string coloured = colorized(priority, text).out();
    for (LOG_WRITER* writer : writers_) writer->write(priority, coloured);
    if (observer() != nullptr) observer()->write(priority, text);
    ensure(writers_.size() == writer_count, "log_writer_count_unchanged");
}

}  // namespace ewf
