#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/date_offset.hpp"
#include "base/loggable.hpp"
#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/date_time_format.hpp"

namespace ewf {

// Dates and date-times in the API's text formats, and the per-day time-zone offsets
// that chart series take beside their dates.
class JSON_UTIL : public LOGGABLE {
  public:
    std::string class_for_logger() const override { return "JSON_UTIL"; }

    static const DATE_TIME_FORMAT& api_date_format();       // "YYYY-[0]MM-[0]DD"
    static const DATE_TIME_FORMAT& api_date_time_format();  // "YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss"

    // The day read from the text, at 00:00:01.
    DATE_TIME date_string_to_date_time(std::string_view text) const;
    DATE_TIME date_time_string_to_date_time(std::string_view text) const;
    std::string date_to_api_export(const DATE& date) const;
    std::string date_time_to_api_export(const DATE_TIME& date_time) const;

    // [{"date_time": "yyyy-mm-dd", "offset": minutes}, ...] with at least two offsets.
    std::vector<DATE_OFFSET> timezone_offsets_array_to_list(std::string_view json_text) const;

    // The date (at 00:00:01) or date-time moved back by the offset of its own day.
    DATE_TIME date_to_offsetted_date_time(std::string_view date_text, std::string_view offsets_json) const;
    DATE_TIME date_time_to_offsetted_date_time(std::string_view date_time_text,
                                               std::string_view offsets_json) const;

  private:
    DATE_TIME shifted_by_offset_of_its_day(DATE_TIME date_time, std::string_view offsets_json) const;
};

}  // namespace ewf
