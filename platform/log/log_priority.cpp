/*
 * Gives each priority a tag padded to one width, so that the text after it starts in the same
 * column on every line.
 */
#include "platform/log/log_priority.hpp"

namespace ewf {

std::string_view log_priority_tag(log_priority priority) {
    switch (priority) {
        case log_priority::emergency:
            return "EMERG";
        case log_priority::alert:
            return "ALERT";
        case log_priority::critical:
            return "CRIT ";
        case log_priority::error:
            return "ERROR";
        case log_priority::warning:
            return "WARN ";
        case log_priority::notice:
            return "NOTIC";
        case log_priority::information:
            return "INFO ";
        case log_priority::debug:
            return "DEBUG";
    }
    // Reached only by a value cast from a number outside 0 to 7.
    return "?????";
}

}  // namespace ewf
