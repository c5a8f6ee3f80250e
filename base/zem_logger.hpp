#pragma once
// A logger made for one log call: it writes each message to "system.log" in the working
// directory, to standard error and to the configured log file, each filtered by the
// configured level, prefixed with the logging object's type and coloured by priority.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/terminal_string.hpp"
#include "platform/log/log_priority.hpp"
#include "platform/log/log_writer.hpp"

namespace ewf {

// An in-process observer of every message, given before any level filter (used by tests).
class LOG_OUTPUT {
  public:
    virtual ~LOG_OUTPUT() = default;
    virtual void write(log_priority priority, const std::string& text) = 0;
};

class ZEM_LOGGER {
  public:
    static constexpr std::string_view debug_level = "debug";
    static constexpr std::string_view info_level = "info";
    static constexpr std::string_view error_level = "error";

    static ZEM_LOGGER make_from_class(std::string class_name);

    // A plain test that makes no logger: the configuration asks it while being made.
    static bool valid_log_level(std::string_view level) {
        return level == debug_level || level == info_level || level == error_level;
    }

    const std::string& current_class() const { return current_class_; }
    const LOG_FILE_WRITER& app_file_log_writer() const { return *app_file_log_writer_; }

    // Whether a message of `priority` goes anywhere (a writer or the observer): a costly message
    // is made only when it does.
    bool takes(log_priority priority) const;

    void write_emergency(std::string_view message) { write(log_priority::emergency, message); }
    void write_alert(std::string_view message) { write(log_priority::alert, message); }
    void write_critical(std::string_view message) { write(log_priority::critical, message); }
    void write_error(std::string_view message) { write(log_priority::error, message); }
    void write_warning(std::string_view message) { write(log_priority::warning, message); }
    void write_notice(std::string_view message) { write(log_priority::notice, message); }
    void write_information(std::string_view message) { write(log_priority::information, message); }
    void write_debug(std::string_view message) { write(log_priority::debug, message); }

    void write(log_priority priority, std::string_view message);
    void set_level(std::string_view level);
    static TERMINAL_STRING colorized(log_priority priority, std::string message);

    // The configured log file's path; creates its parent directory when missing.
    static std::string log_file_path();

    static void set_observer(LOG_OUTPUT* observer);

  private:
    explicit ZEM_LOGGER(std::string class_name) : current_class_(std::move(class_name)) {}
    void register_writer(LOG_WRITER& writer) { writers_.push_back(&writer); }

    std::string current_class_;
    std::unique_ptr<LOG_FILE_WRITER> default_file_writer_;
    std::unique_ptr<LOG_STDERR_WRITER> stderr_writer_;
    std::unique_ptr<LOG_FILE_WRITER> app_file_log_writer_;
    std::vector<LOG_WRITER*> writers_;
};

}  // namespace ewf
