#pragma once
// The timestamp literal of date-range criteria. Month and day are not padded, unlike the
// date-time literal of stored values; PostgreSQL reads both.
#include <string>
#include <string_view>

#include "platform/time/date_time.hpp"

namespace ewf {

class SQL_UTIL {
  public:
    static constexpr std::string_view sql_timestamp_format = "YYYY-MM-DD [0]hh:[0]mi:[0]ss";

    // "'", the date-time in `sql_timestamp_format`, "'"; milliseconds are dropped.
    static std::string date_time_to_sql_timestamp(const DATE_TIME& a_date_time);
};

}  // namespace ewf
