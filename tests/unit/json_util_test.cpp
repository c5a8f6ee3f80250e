/*
 * Checks how JSON_UTIL turns dates and timezone offsets from JSON text into DATE_TIME and
 * DATE_OFFSET values, and back into text. An offset array is read into a list, the entry for the
 * day of a given date is looked up, and its minutes are subtracted from that date. Input that
 * cannot be read ends in a contract violation whose tag tells the step that refused it, in some
 * cases after one error line in the log.
 */
#include "base/json_util.hpp"

#include <gtest/gtest.h>

#include "base/zem_util.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

// Lets the tests compare dates as text, so a failure shows both dates in readable form.
std::string api_text(const DATE_TIME& date_time) {
    return JSON_UTIL().date_time_to_api_export(date_time);
}

TEST(JsonUtilTest, ApiFormatsWriteAndRead) {
    JSON_UTIL util;
    EXPECT_EQ(util.date_to_api_export(DATE(2023, 3, 5)), "2023-03-05");
    EXPECT_EQ(util.date_time_to_api_export(DATE_TIME(DATE(2023, 3, 5), 7, 8, 9)), "2023-03-05 07:08:09");
    // A date without a time becomes one second past midnight, not midnight itself; the offset
    // tests below carry that second along.
    EXPECT_EQ(api_text(util.date_string_to_date_time("2023-03-05")), "2023-03-05 00:00:01");
    EXPECT_EQ(api_text(util.date_time_string_to_date_time("2019-12-31 23:59:58")), "2019-12-31 23:59:58");
}

TEST(JsonUtilTest, UnreadableDatesFailTheirPreconditions) {
    JSON_UTIL util;
    // Well formed, but February has no day 30: the calendar is checked, not just the pattern.
    EXPECT_EQ(test::violated_tag([&] { util.date_string_to_date_time("2023-02-30"); }), "date_valid");
    EXPECT_EQ(test::violated_tag([&] { util.date_string_to_date_time("05/03/2023"); }), "date_valid");
    EXPECT_EQ(test::violated_tag([&] { util.date_time_string_to_date_time("2023-03-05"); }),
              "date_time_valid");
}

const char* const two_days =
    R"([{"date_time":"2023-03-05","offset":-180},{"date_time":"2023-03-06","offset":-120}])";

TEST(JsonUtilTest, DateIsMovedBackByTheOffsetOfItsDay) {
    struct row {
        const char* date_time;
        const char* offsets;
        const char* expected;
    };
    // Minutes are subtracted, so a negative offset moves the date forward: 23:30 with -60 gives
    // 00:30 on the next day. When a day is listed twice the later entry counts, as 12:00 becomes
    // 13:00. In the last row -1500 minutes are 25 hours, and the result stays as it is although it
    // passes a day with an offset of its own.
    const row rows[] = {
        {"2023-03-05 23:30:00",
         R"([{"date_time":"2023-03-05","offset":60},{"date_time":"2023-03-09","offset":0}])",
         "2023-03-05 22:30:00"},
        {"2023-03-05 23:30:00",
         R"([{"date_time":"2023-03-05","offset":-60},{"date_time":"2023-03-09","offset":0}])",
         "2023-03-06 00:30:00"},
        {"2023-03-05 12:00:00",
         R"([{"date_time":"2023-03-05","offset":60},{"date_time":"2023-03-05","offset":-60}])",
         "2023-03-05 13:00:00"},
        {"2023-12-31 23:00:00",
         R"([{"date_time":"2023-12-31","offset":-1500},{"date_time":"2024-01-01","offset":1500}])",
         "2024-01-02 00:00:00"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(api_text(JSON_UTIL().date_time_to_offsetted_date_time(r.date_time, r.offsets)), r.expected)
            << r.date_time << " " << r.offsets;
    }
    EXPECT_EQ(api_text(JSON_UTIL().date_to_offsetted_date_time("2023-03-05", two_days)),
              "2023-03-05 03:00:01");
    // No entry names 7 March, so the offset is 0 and the date stays where it is.
    EXPECT_EQ(api_text(JSON_UTIL().date_to_offsetted_date_time("2023-03-07", two_days)),
              "2023-03-07 00:00:01");
}

TEST(JsonUtilTest, OffsetsArrayIsReadInOrder) {
    test::LOG_CAPTURE log;
    // Of five elements two remain. The number 7 and the objects without a text date are skipped
    // without a log line, the extra member x is ignored, and 2023-3-6 is read without its leading
    // zeros.
    auto offsets = JSON_UTIL().timezone_offsets_array_to_list(
        R"([{"date_time":"2023-03-05","offset":-180,"x":1},7,{"date_time":5,"offset":1},{"offset":3},)"
        R"({"date_time":"2023-3-6","offset":1500}])");
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].date(), DATE(2023, 3, 5));
    EXPECT_EQ(offsets[0].offset(), -180);
    EXPECT_EQ(offsets[1].date(), DATE(2023, 3, 6));
    EXPECT_EQ(offsets[1].offset(), 1500);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ZEM_UTIL::timezone_offset_for_index(offsets, DATE_TIME(DATE(2023, 3, 6), 23, 0, 0)), 1500);
    EXPECT_EQ(ZEM_UTIL::timezone_offset_for_index(offsets, DATE_TIME(DATE(2023, 3, 7), 0, 0, 0)), 0);
}

TEST(JsonUtilTest, BadOffsetsFailWithTheirTagAndLogLine) {
    struct row {
        const char* json;
        const char* tag;
        const char* log_line;
    };
    // An entry that has a date must have an integer offset: a missing one, "60" and 60.0 all fail,
    // where an entry without a date would be skipped. In the row with "x" the skipped element
    // leaves one entry, which fails valid_result, so the rows aimed at other tags carry a second
    // good entry.
    const row rows[] = {
        {"", "not a_json_s.is_empty", nullptr},
        {"{\"a\":1}", "not_happening", "(JSON_UTIL):Error parsing given json string: {\"a\":1}"},
        {"[1,", "not_happening", "(JSON_UTIL):Error parsing given json string: [1,"},
        {R"([{"date_time":"2023-03-05","offset":"60"},{"date_time":"2023-03-06","offset":1}])",
         "not_happening", "(JSON_UTIL):cannot parse offset from json object"},
        {R"([{"date_time":"2023-03-05","offset":60.0},{"date_time":"2023-03-06","offset":1}])",
         "not_happening", "(JSON_UTIL):cannot parse offset from json object"},
        {R"([{"date_time":"2023-03-05"},{"date_time":"2023-03-06","offset":1}])", "not_happening",
         "(JSON_UTIL):cannot parse offset from json object"},
        {R"([{"date_time":"2023-03-05","offset":1501},{"date_time":"2023-03-06","offset":1}])",
         "valid_offset", nullptr},
        {R"([{"date_time":"2023-03-05","offset":60},"x"])", "valid_result", nullptr},
        {R"([{"date_time":"2023-02-30","offset":60},{"date_time":"2023-03-06","offset":1}])", "date_valid",
         nullptr},
    };
    for (const row& r : rows) {
        // A new capture for each row keeps the lines of earlier rows out of the count.
        test::LOG_CAPTURE log;
        EXPECT_EQ(test::violated_tag([&] { JSON_UTIL().timezone_offsets_array_to_list(r.json); }), r.tag)
            << r.json;
        if (r.log_line != nullptr) {
            ASSERT_EQ(log.lines.size(), 1u) << r.json;
            EXPECT_EQ(log.lines[0].text, r.log_line);
            EXPECT_EQ(log.lines[0].priority, log_priority::error);
        } else {
            EXPECT_TRUE(log.lines.empty()) << r.json;
        }
    }
}

TEST(JsonUtilTest, OffsetBoundsAreInclusive) {
    EXPECT_EQ(DATE_OFFSET::make_from_date(DATE(2023, 1, 1), 1500).offset(), 1500);
    EXPECT_EQ(DATE_OFFSET::make_from_date(DATE(2023, 1, 1), -1500).offset(), -1500);
    EXPECT_EQ(test::violated_tag([] { DATE_OFFSET::make_from_date(DATE(2023, 1, 1), -1501); }),
              "valid_offset");
    EXPECT_EQ(DATE_OFFSET::make_from_date_time(DATE_TIME(DATE(2023, 1, 2), 23, 59, 59), 5).date(),
              DATE(2023, 1, 2));
}

}  // namespace
}  // namespace ewf
