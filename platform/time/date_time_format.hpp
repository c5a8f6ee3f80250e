#pragma once
// A format code string that both writes and reads dates and date-times. Codes, in any letter case:
//   yyyy            four-digit year
//   mm dd hh mi ss  month, day, hour (0-23), minute, second; written without a leading zero,
//                   read as one or two digits. With "[0]" in front, always exactly two digits.
//   hh12            hour of the 12-hour clock (1-12), same "[0]" rule
//   am              the marker, written "AM" or "PM", read in any case
//   ff3             milliseconds, exactly three digits
//   : / - , . space separators standing for themselves
// Anything else makes the format invalid.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

class DATE_TIME_FORMAT {
  public:
    // Precondition "valid_format_string".
    explicit DATE_TIME_FORMAT(std::string_view code);

    static bool is_valid_format(std::string_view code);

    const std::string& code() const { return code_; }

    std::string format(const DATE_TIME& value) const;
    // Time codes write midnight.
    std::string format(const DATE& value) const;

    // The whole text must match and name a real calendar day and time. Year, month and day are
    // required; missing time fields are 0. A repeated field must read the same value each time.
    bool is_valid_date_time(std::string_view text) const;
    bool is_valid_date(std::string_view text) const;
    // Precondition "date_time_valid".
    DATE_TIME parse_date_time(std::string_view text) const;
    // Precondition "date_valid".
    DATE parse_date(std::string_view text) const;

  private:
    enum class field { separator, year, month, day, hour, hour12, minute, second, millisecond, marker };

    struct TOKEN {
        field kind;
        bool padded;     // "[0]" given
        char separator;  // for field::separator
    };

    static std::optional<std::vector<TOKEN>> tokenize(std::string_view code);
    std::optional<DATE_TIME> read(std::string_view text) const;

    std::string code_;
    std::vector<TOKEN> tokens_;
};

// How log lines write a date-time: "12/15/2023 10:04:05.120 PM".
inline constexpr std::string_view default_date_time_format_code = "[0]mm/[0]dd/yyyy hh12:[0]mi:[0]ss.ff3 AM";

const DATE_TIME_FORMAT& default_date_time_format();

}  // namespace ewf
