/*
 * Converts between API date text and date values, and shifts dates by time-zone offsets supplied
 * as JSON. The two public offsetting methods first parse their text into a date-time, then share
 * one private step that reads the offsets array, looks up the entry for that day and subtracts its
 * minutes. The object holds no state of its own; the formats are built once and shared.
 */
#include "base/json_util.hpp"

#include <charconv>

#include "base/zem_util.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {
// The offsets array writes its days in this reading format.
const DATE_TIME_FORMAT& offsets_date_format() {
    // Separate from api_date_format(): the offsets array has its own pattern, so changing one
    // leaves the other alone.
    static const DATE_TIME_FORMAT format("yyyy-mm-dd");
    return format;
}
}  // namespace

const DATE_TIME_FORMAT& JSON_UTIL::api_date_format() {
    static const DATE_TIME_FORMAT format("YYYY-[0]MM-[0]DD");
    return format;
}

const DATE_TIME_FORMAT& JSON_UTIL::api_date_time_format() {
    static const DATE_TIME_FORMAT format("YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss");
    return format;
}

DATE_TIME JSON_UTIL::date_string_to_date_time(std::string_view text) const {
    DATE day = api_date_format().parse_date(text);
    return DATE_TIME(day, 0, 0, 1);
}

DATE_TIME JSON_UTIL::date_time_string_to_date_time(std::string_view text) const {
    return api_date_time_format().parse_date_time(text);
}

std::string JSON_UTIL::date_to_api_export(const DATE& date) const {
    return api_date_format().format(date);
}

std::string JSON_UTIL::date_time_to_api_export(const DATE_TIME& date_time) const {
    return api_date_time_format().format(date_time);
}

std::vector<DATE_OFFSET> JSON_UTIL::timezone_offsets_array_to_list(std::string_view json_text) const {
    require(!json_text.empty(), "not a_json_s.is_empty");
    std::vector<DATE_OFFSET> offsets;
    JSON_PARSER parsed = JSON_PARSER::parse(json_text);
    // Text that parses but whose root is not an array, such as a single object, is treated like
    // invalid JSON.
    if (!parsed.is_valid() || !parsed.root().is_array()) {
        logger().write_error("Error parsing given json string: " + bounded_echo(json_text));
        check(false, "not_happening");
    }
    for (const JSON_VALUE& element : parsed.root().items()) {
        // Elements that are not objects, or that lack a text "date_time", are skipped silently.
        // Once a day is present, a missing or unreadable offset is an error instead.
        if (!element.is_object()) continue;
        const std::string* day_text = element.string_member("date_time");
        if (day_text == nullptr) continue;
        DATE day = offsets_date_format().parse_date(*day_text);
        const JSON_VALUE* offset = element.member("offset");
        // A number's JSON text read as a 32-bit integer: "60" or "-180", not "60.0" or "\"60\"".
        std::optional<std::int32_t> minutes;
        if (offset != nullptr && offset->is_number())
            minutes = ZEM_UTIL::integer_32_from_text(offset->literal());
        // Reached for an absent offset, one that is not a JSON number, and one outside the 32-bit
        // range.
        if (!minutes) {
            logger().write_error("cannot parse offset from json object");
            check(false, "not_happening");
        }
        offsets.push_back(DATE_OFFSET::make_from_date(day, *minutes));
    }
    // Counts only the entries kept: three elements of which two lack "date_time" leave one offset
    // and break this condition.
    ensure(offsets.size() >= 2, "valid_result");
    return offsets;
}

DATE_TIME JSON_UTIL::shifted_by_offset_of_its_day(DATE_TIME date_time, std::string_view offsets_json) const {
    std::vector<DATE_OFFSET> offsets = JSON_UTIL().timezone_offsets_array_to_list(offsets_json);
    // The lookup uses the day before shifting, although the shift may cross midnight. A day
    // without an entry yields 0 and leaves the time unchanged.
    int minutes = ZEM_UTIL::timezone_offset_for_index(offsets, date_time);
    // Subtracts the offset: 60 turns 2020-01-01 00:00:01 into 2019-12-31 23:00:01, while -180
    // turns it into 03:00:01 on the same day.
    return date_time.add_minutes(-minutes);
}

DATE_TIME JSON_UTIL::date_to_offsetted_date_time(std::string_view date_text,
                                                 std::string_view offsets_json) const {
    return shifted_by_offset_of_its_day(date_string_to_date_time(date_text), offsets_json);
}

DATE_TIME JSON_UTIL::date_time_to_offsetted_date_time(std::string_view date_time_text,
                                                      std::string_view offsets_json) const {
    return shifted_by_offset_of_its_day(date_time_string_to_date_time(date_time_text), offsets_json);
}

}  // namespace ewf
