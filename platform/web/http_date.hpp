#pragma once
#include <chrono>
#include <string>

namespace ewf {

// RFC 1123 date as HTTP headers carry it: "Thu, 17 Dec 2026 10:59:19 GMT".
std::string http_date(std::chrono::system_clock::time_point time);

// Access-log (common log format) date in UTC: "17/Dec/2026:10:59:19 +0000".
std::string common_log_date(std::chrono::system_clock::time_point time);

}  // namespace ewf
