/*
 * Turns a log call into one prefixed line and sends it to the process's outputs, to an installed
 * observer, or to both. write() decides from the level whether the outputs take the message, makes
 * sure the configured file is open, and leaves formatting to emit(). The observer is shared by all
 * loggers, whereas the level is copied into each logger when it is made.
 */
#include "base/zem_logger.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/app_configuration.hpp"
#include "base/loggable.hpp"
#include "base/zem_log_outputs.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
// Returns a reference to the pointer itself, so set_observer() can assign through it.
LOG_OUTPUT*& observer() {
    static LOG_OUTPUT* installed = nullptr;
    return installed;
}

// Uses the ANSI codes 31 for red, 32 for green and 30 for black. Each must stay within
// TERMINAL_STRING::valid_foreground_color, which colorized() relies on.
int colour_of(log_priority priority) {
    switch (priority) {
        case log_priority::alert:
        case log_priority::critical:
        case log_priority::error:
        case log_priority::warning:
            return 31;
        case log_priority::information:
            return 32;
        // Emergency lands here along with notice and debug, so it is not red.
        default:
            return 30;
    }
}
}  // namespace

// Null removes the observer. Ownership stays with the caller, who must keep the object alive while
// it is installed.
void ZEM_LOGGER::set_observer(LOG_OUTPUT* output) {
    observer() = output;
}

ZEM_LOGGER::ZEM_LOGGER(const LOGGABLE* owner, std::optional<std::string> class_name)
    : owner_(owner), current_class_(std::move(class_name)), level_(log_priority::debug) {
    // The first logger of the process reads the configuration.
    const ZEM_LOG_OUTPUTS& outputs = ZEM_LOG_OUTPUTS::instance();
    require(!outputs.configured_path().empty(), "valid_a_path");
    level_ = outputs.configured_level();
}

ZEM_LOGGER ZEM_LOGGER::make_from_class(std::string class_name) {
    return ZEM_LOGGER(nullptr, std::move(class_name));
}

ZEM_LOGGER ZEM_LOGGER::make_for(const LOGGABLE& owner) {
    return ZEM_LOGGER(&owner, std::nullopt);
}

const std::string& ZEM_LOGGER::current_class() const {
    // The owner is null only for make_from_class(), which presets the name, so it is not
    // dereferenced then. For make_for(), the owner must still be alive when the first line is
    // written.
    if (!current_class_) current_class_ = owner_->class_for_logger();
    return *current_class_;
}

const LOG_FILE_WRITER& ZEM_LOGGER::app_file_log_writer() const {
    return ZEM_LOG_OUTPUTS::instance().app_file_writer();
}

std::string ZEM_LOGGER::log_file_path() {
    const std::string& configured = APP_CONFIGURATION::app_instance().log_file_path();
    std::filesystem::path path(configured);
    std::filesystem::path parent = path.parent_path();
    // A bare file name such as "app.log" has no parent part and means the working directory.
    if (parent.empty()) parent = ".";
    std::error_code ignored;
    if (!std::filesystem::exists(parent, ignored)) std::filesystem::create_directories(parent, ignored);
    if (!std::filesystem::is_directory(parent, ignored) || ::access(parent.c_str(), W_OK) != 0) {
        std::string warning =
            "WARN: " + configured + " parent directory is not writtable and cannot be created\n";
        // Goes to stdout because a logger's write would lead back into this function while the
        // file is not open.
        std::fwrite(warning.data(), 1, warning.size(), stdout);
        std::fflush(stdout);
    }
    // The path is returned even after the warning; the failure then shows when the file is opened.
    return path.string();
}

log_priority ZEM_LOGGER::priority_of_level(std::string_view level) {
    require(valid_log_level(level), "valid_log_level (a_level)");
    // The last branch can only be "error", since the precondition admits just three names.
    return level == debug_level  ? log_priority::debug
           : level == info_level ? log_priority::information
                                 : log_priority::error;
}

void ZEM_LOGGER::set_level(std::string_view level) {
    level_ = priority_of_level(level);
}

TERMINAL_STRING ZEM_LOGGER::colorized(log_priority priority, std::string message) {
    TERMINAL_STRING coloured(std::move(message));
    coloured.set_foreground_color(colour_of(priority));
    return coloured;
}

bool ZEM_LOGGER::takes(log_priority priority) const {
    return admits(priority) || observer() != nullptr;
}

void ZEM_LOGGER::write(log_priority priority, std::string_view message) {
    require(!message.empty(), "valid_msg");
    const bool to_outputs = admits(priority);
    if (!to_outputs && observer() == nullptr) return;
    // Comes before emit() so that this very message reaches a file that was just opened.
    if (to_outputs) prepare_app_file();
    emit(priority, message, to_outputs);
}

void ZEM_LOGGER::prepare_app_file() {
    ZEM_LOG_OUTPUTS& outputs = ZEM_LOG_OUTPUTS::instance();
    if (outputs.app_file_ready()) return;
    // Reaches "system.log" and standard error, whose levels always admit it.
    emit(log_priority::emergency, "Cannot open log file '" + outputs.configured_path() + "'\n", true);
}

void ZEM_LOGGER::emit(log_priority priority, std::string_view message, bool to_outputs) {
    std::string text = "(" + current_class() + "):";
    text += message;
    if (to_outputs) ZEM_LOG_OUTPUTS::instance().write(priority, level_, colorized(priority, text).out());
    // The observer gets the text without colour codes.
    if (observer() != nullptr) observer()->write(priority, text);
}

}  // namespace ewf
