#pragma once
// A calendar day of the proleptic Gregorian calendar. Years run from 1 to 9999 so that every
// date has a four-digit year when written and days since 1970 fit comfortably in 64 bits.
#include <compare>
#include <cstdint>
#include <iosfwd>

namespace ewf {

class DATE {
  public:
    static constexpr int min_year = 1;
    static constexpr int max_year = 9999;

    // Precondition "valid_date".
    DATE(int year, int month, int day);
    // Day 0 is 1970-01-01. Precondition "days_in_range".
    static DATE from_days_since_epoch(std::int64_t days);

    static bool is_valid(int year, int month, int day);
    // Precondition "valid_year".
    static bool is_leap_year(int year);
    // Precondition "valid_year_month".
    static int days_in_month(int year, int month);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    bool is_leap_year() const;
    int days_in_month() const;
    // ISO numbering: 1 is Monday, 7 is Sunday.
    int day_of_week() const;
    std::int64_t days_since_epoch() const;

    // Results outside years 1..9999 fail precondition "result_in_range".
    [[nodiscard]] DATE add_days(std::int64_t days) const;
    // The day is clamped to the length of the target month: 31 Jan + 1 month is 28 or 29 Feb.
    [[nodiscard]] DATE add_months(int months) const;
    [[nodiscard]] DATE add_years(int years) const;

    // Members are declared most significant first, so the defaulted ordering is chronological.
    friend bool operator==(const DATE&, const DATE&) = default;
    friend std::strong_ordering operator<=>(const DATE&, const DATE&) = default;

  private:
    int year_;
    int month_;
    int day_;
};

// ISO 8601 ("2019-03-05"), for diagnostics and test output.
std::ostream& operator<<(std::ostream& out, const DATE& date);

}  // namespace ewf
