#pragma once
#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

// The time-zone offset, in minutes, of one day of a chart series.
class DATE_OFFSET {
  public:
    static DATE_OFFSET make_from_date(const DATE& date, int minutes);
    static DATE_OFFSET make_from_date_time(const DATE_TIME& date_time, int minutes);

    static bool valid_offset(long long minutes) { return minutes >= -1500 && minutes <= 1500; }

    const DATE& date() const { return date_; }
    int offset() const { return offset_; }

  private:
    DATE_OFFSET(const DATE& date, int minutes) : date_(date), offset_(minutes) {}
    DATE date_;
    int offset_;
};

}  // namespace ewf
