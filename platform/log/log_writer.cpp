/*
 * Formats log lines and passes them to an output that a subclass supplies through put. write
 * checks the level and then readiness before it formats, so a message that is not admitted costs
 * neither a reopening nor a string.
 */
#include "platform/log/log_writer.hpp"

#include <cstdio>

#include "platform/time/date_time.hpp"
#include "platform/time/date_time_format.hpp"

namespace ewf {

std::string LOG_WRITER::line(log_priority priority, std::string_view text) {
    std::string result = default_date_time_format().format(DATE_TIME::now_utc());
    result += " - ";
    result += log_priority_tag(priority);
    result += " - ";
    result += text;
    if (result.empty() || result.back() != '\n') result += '\n';
    return result;
}

void LOG_WRITER::write(log_priority priority, std::string_view text) {
    if (admits(priority) && ready()) put(line(priority, text));
}

void LOG_WRITER::write_line(const std::string& line) {
    if (ready()) put(line);
}

void LOG_STDERR_WRITER::put(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ewf
