/*
 * Gives each class a small logger that carries the class's name, while the destination is one
 * pointer shared by the process. The methods named after a priority all pass through `write`,
 * which adds the name and calls the installed LOG_OUTPUT.
 */
#pragma once
#include <string>
#include <string_view>

#include "platform/log/log_priority.hpp"

namespace ewf {

// Where formatted log messages go. The file and terminal writers plug in here.
class LOG_OUTPUT {
public:
    virtual ~LOG_OUTPUT() = default;
    // Receives the finished line, with the class name already in front.
    virtual void write(log_priority priority, const std::string& coloured_text) = 0;
};

// `set_output` takes a plain pointer and no ownership, so the output must outlive its use by every
// logger.
class ZEM_LOGGER {
public:
    static ZEM_LOGGER make_from_class(std::string class_name);

    const std::string& current_class() const { return current_class_; }

    void write_emergency(std::string_view message) { write(log_priority::emergency, message); }
    void write_alert(std::string_view message) { write(log_priority::alert, message); }
    void write_critical(std::string_view message) { write(log_priority::critical, message); }
    void write_error(std::string_view message) { write(log_priority::error, message); }
    void write_warning(std::string_view message) { write(log_priority::warning, message); }
    void write_notice(std::string_view message) { write(log_priority::notice, message); }
    void write_information(std::string_view message) { write(log_priority::information, message); }
    void write_debug(std::string_view message) { write(log_priority::debug, message); }

    void write(log_priority priority, std::string_view message);

    // Installs the process's output; null drops every message.
    static void set_output(LOG_OUTPUT* output);

private:
    explicit ZEM_LOGGER(std::string class_name) : current_class_(std::move(class_name)) {}
    std::string current_class_;
};

}  // namespace ewf
