/*
 * Joins a DATE with a time of day and converts the pair to and from seconds or milliseconds
 * counted from 1970. Hours, minutes and seconds are added on the second count, where add_hours and
 * add_minutes end in add_seconds; days, months and years are left to DATE and keep the time of
 * day. Milliseconds stay out of the second count and are put back afterwards. Only now_local deals
 * with a time zone, through the C library.
 */
#include "platform/time/date_time.hpp"

#include <charconv>
#include <chrono>
#include <ctime>
#include <ostream>

#include "platform/core/contract.hpp"

namespace ewf {

namespace {
namespace chr = std::chrono;

constexpr std::int64_t seconds_per_day = 86'400;

std::int64_t min_epoch_seconds() {
    return DATE(DATE::min_year, 1, 1).days_since_epoch() * seconds_per_day;
}

// Inclusive: the last second of the last day, 253402300799.
std::int64_t max_epoch_seconds() {
    return DATE(DATE::max_year, 12, 31).days_since_epoch() * seconds_per_day + seconds_per_day - 1;
}

// Floor division: -1 s is the last second of 1969-12-31, not of 1970-01-01.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    // C++ division rounds toward zero and the remainder takes the sign of `value`, so one is
    // subtracted only when a negative value does not divide evenly. With 86400, -1 gives -1 and
    // -86400 also gives -1. `divisor` must be positive.
    const std::int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

void put_padded(std::ostream& out, int value, int width) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    for (auto length = end - digits; length < width; ++length) out.put('0');
    out.write(digits, end - digits);
}

// The date member is built first; checking the whole value before it reports the caller's tag.
DATE checked_date(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    require(DATE_TIME::is_valid(year, month, day, hour, minute, second, millisecond), "valid_date_time");
    return DATE(year, month, day);
}
}  // namespace

DATE_TIME::DATE_TIME(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : date_(checked_date(year, month, day, hour, minute, second, millisecond)),
      hour_(hour),
      minute_(minute),
      second_(second),
      millisecond_(millisecond) {}

DATE_TIME::DATE_TIME(const DATE& day_part, int hour, int minute, int second, int millisecond)
    : date_(day_part), hour_(hour), minute_(minute), second_(second), millisecond_(millisecond) {
    // `day_part` was checked when it was built, so only the time is left to check.
    require(is_valid_time(hour, minute, second, millisecond), "valid_time");
}

DATE_TIME DATE_TIME::from_epoch_seconds(std::int64_t seconds) {
    require(seconds >= min_epoch_seconds() && seconds <= max_epoch_seconds(), "epoch_in_range");
    // For -1 the day is -1 and the rest is -1 + 86400 = 86399, which splits into 23:59:59.
    // Flooring keeps the rest within 0..86399, as the time fields require.
    const std::int64_t days = floor_div(seconds, seconds_per_day);
    const auto of_day = static_cast<int>(seconds - days * seconds_per_day);
    return DATE_TIME(DATE::from_days_since_epoch(days), of_day / 3600, of_day / 60 % 60, of_day % 60);
}

DATE_TIME DATE_TIME::from_epoch_milliseconds(std::int64_t milliseconds) {
    // -1 ms floors to second -1 and leaves -1 + 1000 = 999 ms, that is 1969-12-31 23:59:59.999.
    // The range is checked by from_epoch_seconds.
    const std::int64_t seconds = floor_div(milliseconds, 1000);
    const DATE_TIME whole = from_epoch_seconds(seconds);
    return DATE_TIME(whole.date_, whole.hour_, whole.minute_, whole.second_,
                     static_cast<int>(milliseconds - seconds * 1000));
}

DATE_TIME DATE_TIME::now_utc() {
    const auto now = chr::floor<chr::milliseconds>(chr::system_clock::now());
    return from_epoch_milliseconds(static_cast<std::int64_t>(now.time_since_epoch().count()));
}

DATE_TIME DATE_TIME::now_local() {
    // The clock is read once, so that the seconds and the milliseconds belong to the same instant.
    const auto now = chr::floor<chr::milliseconds>(chr::system_clock::now());
    // Whole seconds go to to_time_t, since the library may either round or truncate a finer value;
    // rounding up would put the milliseconds in the wrong second.
    const auto whole = chr::floor<chr::seconds>(now);
    const std::time_t stamp = chr::system_clock::to_time_t(whole);
    std::tm local{};
    // localtime_r fills the caller's own struct, unlike localtime, whose shared buffer another
    // thread could overwrite.
    check(localtime_r(&stamp, &local) != nullptr, "local_time_known");
    // A leap second (tm_sec 60) has no place in DATE_TIME; it is held at 59.
    const int second = local.tm_sec < 59 ? local.tm_sec : 59;
    // tm counts years from 1900 and months from 0.
    return DATE_TIME(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     second, static_cast<int>((now - whole).count()));
}

bool DATE_TIME::is_valid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return DATE::is_valid(year, month, day) && is_valid_time(hour, minute, second, millisecond);
}

bool DATE_TIME::is_valid_time(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
           millisecond >= 0 && millisecond <= 999;
}

std::int64_t DATE_TIME::to_epoch_seconds() const {
    // The day count is 64-bit and makes the whole sum so; the time of day alone is at most 86399
    // and fits an int.
    return date_.days_since_epoch() * seconds_per_day + hour_ * 3600 + minute_ * 60 + second_;
}

std::int64_t DATE_TIME::to_epoch_milliseconds() const {
    // Milliseconds are added before 1970 too, because the seconds are a floor: second -1 with 999
    // ms is -1000 + 999 = -1, the inverse of from_epoch_milliseconds.
    return to_epoch_seconds() * 1000 + millisecond_;
}

DATE_TIME DATE_TIME::add_days(std::int64_t days) const {
    // DATE checks the range; the time of day is carried over unchanged.
    return DATE_TIME(date_.add_days(days), hour_, minute_, second_, millisecond_);
}

DATE_TIME DATE_TIME::add_months(int months) const {
    return DATE_TIME(date_.add_months(months), hour_, minute_, second_, millisecond_);
}

DATE_TIME DATE_TIME::add_years(int years) const {
    return DATE_TIME(date_.add_years(years), hour_, minute_, second_, millisecond_);
}

DATE_TIME DATE_TIME::add_hours(std::int64_t hours) const {
    // Bounded by the whole supported span first, so that the multiplication cannot overflow.
    const std::int64_t span = max_epoch_seconds() - min_epoch_seconds();
    // A coarse bound of 87649415 hours either way; whether the result is in range from this
    // particular start is decided by add_seconds.
    require(hours >= -span / 3600 && hours <= span / 3600, "result_in_range");
    return add_seconds(hours * 3600);
}

DATE_TIME DATE_TIME::add_minutes(std::int64_t minutes) const {
    const std::int64_t span = max_epoch_seconds() - min_epoch_seconds();
    require(minutes >= -span / 60 && minutes <= span / 60, "result_in_range");
    return add_seconds(minutes * 60);
}

DATE_TIME DATE_TIME::add_seconds(std::int64_t seconds) const {
    const std::int64_t from = to_epoch_seconds();
    // `from` lies within the bounds, so these differences are small and cannot overflow, whereas
    // `from + seconds` could if it were computed before the check.
    require(seconds >= min_epoch_seconds() - from && seconds <= max_epoch_seconds() - from,
            "result_in_range");
    const DATE_TIME whole = from_epoch_seconds(from + seconds);
    // The second count has dropped the milliseconds, so they are taken from this value:
    // 23:59:59.250 plus 1 s is 00:00:00.250 on the next day.
    return DATE_TIME(whole.date_, whole.hour_, whole.minute_, whole.second_, millisecond_);
}

std::ostream& operator<<(std::ostream& out, const DATE_TIME& value) {
    out << value.date();
    out.put(' ');
    put_padded(out, value.hour(), 2);
    out.put(':');
    put_padded(out, value.minute(), 2);
    out.put(':');
    put_padded(out, value.second(), 2);
    out.put('.');
    put_padded(out, value.millisecond(), 3);
    return out;
}

}  // namespace ewf
