#pragma once
#include <string_view>

namespace ewf {

// Syslog priorities: a writer admits a message when its value is at most the writer's level.
enum class log_priority : int {
    emergency = 0,
    alert = 1,
    critical = 2,
    error = 3,
    warning = 4,
    notice = 5,
    information = 6,
    debug = 7,
};

// The five-character tag written into every log line.
std::string_view log_priority_tag(log_priority priority);

}  // namespace ewf
