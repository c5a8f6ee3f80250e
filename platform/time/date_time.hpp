#pragma once
// A calendar day plus a time of day to the millisecond. The value carries no zone: it is UTC
// when made from epoch seconds or now_utc(), local wall-clock time when made by now_local().
#include <compare>
#include <cstdint>
#include <iosfwd>

#include "platform/time/date.hpp"

namespace ewf {

class DATE_TIME {
  public:
    // Precondition "valid_date_time".
    DATE_TIME(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int millisecond = 0);
    // Precondition "valid_time".
    explicit DATE_TIME(const DATE& day_part, int hour = 0, int minute = 0, int second = 0,
                       int millisecond = 0);

    // Seconds since 1970-01-01 00:00:00 UTC; negative before. Precondition "epoch_in_range".
    static DATE_TIME from_epoch_seconds(std::int64_t seconds);
    static DATE_TIME from_epoch_milliseconds(std::int64_t milliseconds);
    static DATE_TIME now_utc();
    static DATE_TIME now_local();

    static bool is_valid(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    static bool is_valid_time(int hour, int minute, int second, int millisecond = 0);

    const DATE& date() const { return date_; }
    int year() const { return date_.year(); }
    int month() const { return date_.month(); }
    int day() const { return date_.day(); }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }
    int millisecond() const { return millisecond_; }

    // Milliseconds are dropped, so the result is the floor also before 1970.
    std::int64_t to_epoch_seconds() const;
    std::int64_t to_epoch_milliseconds() const;

    // Results outside years 1..9999 fail precondition "result_in_range".
    [[nodiscard]] DATE_TIME add_days(std::int64_t days) const;
    // Clamped to the target month's length, like DATE::add_months.
    [[nodiscard]] DATE_TIME add_months(int months) const;
    [[nodiscard]] DATE_TIME add_years(int years) const;
    [[nodiscard]] DATE_TIME add_hours(std::int64_t hours) const;
    [[nodiscard]] DATE_TIME add_minutes(std::int64_t minutes) const;
    [[nodiscard]] DATE_TIME add_seconds(std::int64_t seconds) const;

    // Members are declared most significant first, so the defaulted ordering is chronological.
    friend bool operator==(const DATE_TIME&, const DATE_TIME&) = default;
    friend std::strong_ordering operator<=>(const DATE_TIME&, const DATE_TIME&) = default;

  private:
    DATE date_;
    int hour_;
    int minute_;
    int second_;
    int millisecond_;
};

// ISO 8601 style ("2023-12-15 22:04:05.120"), for diagnostics and test output.
std::ostream& operator<<(std::ostream& out, const DATE_TIME& value);

}  // namespace ewf
