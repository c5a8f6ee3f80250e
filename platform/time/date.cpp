/*
 * Calendar arithmetic on a year, month and day, done through std::chrono. Adding days goes to a
 * day number counted from 1970-01-01 and back, while adding months or years works on a running
 * month count. Both ways end in the checking constructor, so a result has to be a real day within
 * the supported years.
 */
#include "platform/time/date.hpp"

#include <charconv>
#include <chrono>
#include <ostream>

#include "platform/core/contract.hpp"

namespace ewf {

namespace {
namespace chr = std::chrono;

bool is_valid_year(int year) {
    return year >= DATE::min_year && year <= DATE::max_year;
}

// The casts narrow without a check, so callers pass fields that are already range-checked.
chr::year_month_day to_chrono(int year, int month, int day) {
    return chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                               chr::day{static_cast<unsigned>(day)}};
}

constexpr std::int64_t epoch_day(const chr::year_month_day& date) {
    return static_cast<std::int64_t>(chr::sys_days{date}.time_since_epoch().count());
}

// Day -719162, and 2932896 for the upper bound: both ends are themselves valid dates.
constexpr std::int64_t min_epoch_day =
    epoch_day(chr::year_month_day{chr::year{DATE::min_year}, chr::January, chr::day{1}});
constexpr std::int64_t max_epoch_day =
    epoch_day(chr::year_month_day{chr::year{DATE::max_year}, chr::December, chr::day{31}});

// Zero-padded decimal via to_chars, which ignores the global locale.
void put_padded(std::ostream& out, int value, int width) {
    // Room for any int: at most ten digits and a sign.
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    // Year 33 at width 4 gets two zeros and becomes 0033; a value wider than `width` is written
    // whole.
    for (auto length = end - digits; length < width; ++length) out.put('0');
    out.write(digits, end - digits);
}
}  // namespace

DATE::DATE(int year, int month, int day) : year_(year), month_(month), day_(day) {
    require(is_valid(year, month, day), "valid_date");
}

DATE DATE::from_days_since_epoch(std::int64_t days) {
    // Checked on the 64-bit value, before chrono's day count, which may be narrower, takes it.
    require(days >= min_epoch_day && days <= max_epoch_day, "days_in_range");
    const chr::year_month_day date{chr::sys_days{chr::days{days}}};
    return DATE(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                static_cast<int>(static_cast<unsigned>(date.day())));
}

bool DATE::is_valid(int year, int month, int day) {
    // Range checks come first: chrono's fields are narrower than int and would wrap.
    return is_valid_year(year) && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           to_chrono(year, month, day).ok();
}

bool DATE::is_leap_year(int year) {
    require(is_valid_year(year), "valid_year");
    return chr::year{year}.is_leap();
}

int DATE::days_in_month(int year, int month) {
    require(is_valid_year(year) && month >= 1 && month <= 12, "valid_year_month");
    const chr::year_month_day_last last{chr::year{year},
                                        chr::month_day_last{chr::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool DATE::is_leap_year() const {
    return is_leap_year(year_);
}

int DATE::days_in_month() const {
    return days_in_month(year_, month_);
}

int DATE::day_of_week() const {
    // 1970-01-01 was a Thursday and gives 4.
    return static_cast<int>(chr::weekday{chr::sys_days{to_chrono(year_, month_, day_)}}.iso_encoding());
}

std::int64_t DATE::days_since_epoch() const {
    return epoch_day(to_chrono(year_, month_, day_));
}

DATE DATE::add_days(std::int64_t days) const {
    const std::int64_t from = days_since_epoch();
    // Compared as differences so that huge arguments cannot overflow.
    require(days >= min_epoch_day - from && days <= max_epoch_day - from, "result_in_range");
    return from_days_since_epoch(from + days);
}

DATE DATE::add_months(int months) const {
    // Months counted from January of year 0, in 64 bits so that no `months` argument can overflow.
    // 2019-01-31 plus 1 is 2019 * 12 + 0 + 1 = 24229, which splits into year 2019 and remainder 1,
    // February; the day is then cut from 31 to 28.
    const std::int64_t target = std::int64_t{year_} * 12 + (month_ - 1) + months;
    require(target >= std::int64_t{min_year} * 12 && target <= std::int64_t{max_year} * 12 + 11,
            "result_in_range");
    // The range check has made `target` positive, so division and remainder need no correction for
    // negative values.
    const int year = static_cast<int>(target / 12);
    const int month = static_cast<int>(target % 12) + 1;
    const int last = days_in_month(year, month);
    return DATE(year, month, day_ < last ? day_ : last);
}

DATE DATE::add_years(int years) const {
    // Only keeps `years * 12` from overflowing; add_months does the exact range check and turns 29
    // Feb into 28 Feb when the target year is not a leap year.
    require(years >= -max_year && years <= max_year, "result_in_range");
    return add_months(years * 12);
}

std::ostream& operator<<(std::ostream& out, const DATE& date) {
    put_padded(out, date.year(), 4);
    out.put('-');
    put_padded(out, date.month(), 2);
    out.put('-');
    put_padded(out, date.day(), 2);
    return out;
}

}  // namespace ewf
