/*
 * Writes a system clock time as UTC text in two layouts. Both functions split the time with
 * break_down and take names from the fixed English tables here, so the locale does not change the
 * result.
 */
#include "platform/web/http_date.hpp"

#include <array>
#include <cstdio>

namespace ewf {

namespace {

// Indexed by weekday with Sunday at 0, the numbering c_encoding() gives.
constexpr std::array<const char*, 7> day_names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct broken_down {
    int year;
    unsigned month;    // 1..12
    unsigned day;      // 1..31
    unsigned weekday;  // 0 = Sunday
    long hours, minutes, seconds;
};

broken_down break_down(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds towards the past, where a cast would round towards zero. Half a second before
    // the epoch becomes -1 s, which falls on day -1 at 23:59:59, so the time of day is never
    // negative.
    const auto seconds_since_epoch = floor<seconds>(time);
    const auto day_point = floor<days>(seconds_since_epoch);
    const year_month_day date{day_point};
    const hh_mm_ss<seconds> clock_time{seconds_since_epoch - day_point};
    return {static_cast<int>(date.year()),
            static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day()),
            weekday{day_point}.c_encoding(),
            static_cast<long>(clock_time.hours().count()),
            static_cast<long>(clock_time.minutes().count()),
            static_cast<long>(clock_time.seconds().count())};
}

}  // namespace

std::string http_date(std::chrono::system_clock::time_point time) {
    const broken_down t = break_down(time);
    char buffer[64];
    // Months count from 1, hence the - 1 in the lookup. snprintf returns the length without the
    // closing null, which is the size the string needs.
    const int length =
        std::snprintf(buffer, sizeof buffer, "%s, %02u %s %04d %02ld:%02ld:%02ld GMT", day_names[t.weekday],
                      t.day, month_names[t.month - 1], t.year, t.hours, t.minutes, t.seconds);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string common_log_date(std::chrono::system_clock::time_point time) {
    const broken_down t = break_down(time);
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%02u/%s/%04d:%02ld:%02ld:%02ld +0000", t.day,
                                     month_names[t.month - 1], t.year, t.hours, t.minutes, t.seconds);
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace ewf
