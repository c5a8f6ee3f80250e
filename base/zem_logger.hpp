#pragma once
// A logger made for one log call: it writes each message to "system.log" in the working
// directory, to standard error and to the configured log file, each filtered by the
// configured level, prefixed with the logging object's type and coloured by priority.
// Making one costs next to nothing: the outputs are the process's (ZEM_LOG_OUTPUTS), the level
// is decided before a message is formatted, and the type name is asked for only when a line is
// written. A message given as a function is formatted only when an output takes it.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "base/terminal_string.hpp"
#include "platform/log/log_priority.hpp"
#include "platform/log/log_writer.hpp"

namespace ewf {

class LOGGABLE;

// An in-process observer of every message, given before any level filter (used by tests).
class LOG_OUTPUT {
  public:
    virtual ~LOG_OUTPUT() = default;
    virtual void write(log_priority priority, const std::string& text) = 0;
};

// A message formatted on demand.
template <typename Text>
concept LOG_TEXT_MAKER =
    std::invocable<Text&> && std::convertible_to<std::invoke_result_t<Text&>, std::string>;

class ZEM_LOGGER {
  public:
    static constexpr std::string_view debug_level = "debug";
    static constexpr std::string_view info_level = "info";
    static constexpr std::string_view error_level = "error";

    static ZEM_LOGGER make_from_class(std::string class_name);
    // Named by `owner`'s `class_for_logger`, asked when a line is written.
    static ZEM_LOGGER make_for(const LOGGABLE& owner);

    // A plain test that makes no logger: the configuration asks it while being made.
    static bool valid_log_level(std::string_view level) {
        return level == debug_level || level == info_level || level == error_level;
    }

    const std::string& current_class() const;
    const LOG_FILE_WRITER& app_file_log_writer() const;

    // Whether a message of `priority` goes anywhere (an output or the observer).
    bool takes(log_priority priority) const;

    template <typename Message>
    void write_emergency(Message&& message) {
        write(log_priority::emergency, std::forward<Message>(message));
    }
    template <typename Message>
    void write_alert(Message&& message) {
        write(log_priority::alert, std::forward<Message>(message));
    }
    template <typename Message>
    void write_critical(Message&& message) {
        write(log_priority::critical, std::forward<Message>(message));
    }
    template <typename Message>
    void write_error(Message&& message) {
        write(log_priority::error, std::forward<Message>(message));
    }
    template <typename Message>
    void write_warning(Message&& message) {
        write(log_priority::warning, std::forward<Message>(message));
    }
    template <typename Message>
    void write_notice(Message&& message) {
        write(log_priority::notice, std::forward<Message>(message));
    }
    template <typename Message>
    void write_information(Message&& message) {
        write(log_priority::information, std::forward<Message>(message));
    }
    template <typename Message>
    void write_debug(Message&& message) {
        write(log_priority::debug, std::forward<Message>(message));
    }

    void write(log_priority priority, std::string_view message);
    template <LOG_TEXT_MAKER Text>
    void write(log_priority priority, Text&& message) {
        if (takes(priority)) write(priority, std::string_view(std::string(message())));
    }

    void set_level(std::string_view level);
    // The priority a valid level name admits up to.
    static log_priority priority_of_level(std::string_view level);
    static TERMINAL_STRING colorized(log_priority priority, std::string message);

    // The configured log file's path; creates its parent directory when missing.
    static std::string log_file_path();

    static void set_observer(LOG_OUTPUT* observer);

  private:
    ZEM_LOGGER(const LOGGABLE* owner, std::optional<std::string> class_name);
    bool admits(log_priority priority) const {
        return static_cast<int>(priority) <= static_cast<int>(level_);
    }
    // Opens the configured log file when it is not open; says so in an emergency line when
    // that fails.
    void prepare_app_file();
    void emit(log_priority priority, std::string_view message, bool to_outputs);

    const LOGGABLE* owner_;
    mutable std::optional<std::string> current_class_;
    log_priority level_;
};

}  // namespace ewf
