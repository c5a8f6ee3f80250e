/*
 * Tests how a format code turns dates and times into text and back. Write tests format fixed
 * values and compare whole strings. Read tests run rows of code, text and expected value through
 * one parameterized body, which checks the validity queries and the parsing calls together, so
 * that a query and its parser cannot drift apart. A refused code or text is recognised by the tag
 * of the contract it violates, which the support helper returns as a string. The default format is
 * tested for its exact code, its output and a full round trip.
 */
#include "platform/time/date_time_format.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/contract.hpp"
#include "support/contract_expect.hpp"

namespace {

using ewf::DATE;
using ewf::DATE_TIME;
using ewf::DATE_TIME_FORMAT;

// The accepted rows use '-', '/', ':', '.', ',' and the space as separators, in any mixture, and
// letter case is free down to "[0]Hh12". The rejected rows each break a single rule, such as a
// code of the wrong length, a 'T' or tab between codes, or a "[0]" with no two-digit code right
// after it.
TEST(DateTimeFormatTest, FormatCodeValidity) {
    const struct {
        const char* code;
        bool valid;
    } rows[] = {
        {"yyyy-[0]mm-[0]dd", true},
        {"YYYY-[0]MM-[0]DD [0]HH:[0]MI:[0]SS", true},
        {"[0]mm/[0]dd/yyyy hh12:[0]mi:[0]ss.ff3 AM", true},
        {"yyyy.mm.dd, hh:mi:ss.FF3", true},
        {"[0]Hh12 am", true},
        {"yyyy_mm_dd", false},  // '_' is no separator
        {"yyyy-mm-ddThh:mi", false},
        {"yyy-mm-dd", false},
        {"yyyy-m-dd", false},
        {"hh:mi:sss", false},
        {"hh:mi:ss.ff", false},
        {"hh:mi:ss.ff2", false},
        {"hh12 PM", false},  // the marker code is "AM"
        {"[0]yyyy", false},  // padding only applies to two-digit codes
        {"[0]ff3", false},
        {"[0]AM", false},
        {"[0]", false},
        {"[0]-mm", false},
        {"[00]mm", false},
        {"(0)mm", false},
        {"yyyy-mm-dd\t", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(DATE_TIME_FORMAT::is_valid_format(row.code), row.valid);
        if (!row.valid) {
            // Constructing from a refused code must violate the constructor's precondition, so a
            // format object never exists for a code that is_valid_format turns down.
            EXPECT_EQ(ewf::test::violated_tag([&] { DATE_TIME_FORMAT{row.code}; }), "valid_format_string");
        }
    }
}

// A plain code writes a number without padding and "[0]" pads it to two digits, so month 3 gives
// "3" or "03". Two codes have a fixed width without any prefix: ff3 writes 45 milliseconds as
// "045", and yyyy writes the year 987 as "0987".
TEST(DateTimeFormatTest, WritesDateTimes) {
    // Month, day, hour, minute and second are single digits and the milliseconds have two, so
    // missing or unwanted padding shows in every field but the year.
    const DATE_TIME morning(2019, 3, 5, 7, 4, 9, 45);
    const struct {
        const char* code;
        DATE_TIME value;
        const char* expected;
    } rows[] = {
        {"yyyy-[0]mm-[0]dd", morning, "2019-03-05"},
        {"YYYY-[0]MM-[0]DD", morning, "2019-03-05"},
        {"yyyy-mm-dd", DATE_TIME(2023, 3, 5), "2023-3-5"},
        {"yyyy-mm-dd", DATE_TIME(2023, 12, 25), "2023-12-25"},
        {"YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss", morning, "2019-03-05 07:04:09"},
        {"YYYY-MM-DD [0]hh:[0]mi:[0]ss", morning, "2019-3-5 07:04:09"},
        {"hh:mi:ss", morning, "7:4:9"},
        {"hh:mi:ss", DATE_TIME(2019, 3, 5), "0:0:0"},
        {"ss.ff3", morning, "9.045"},
        {"ss.ff3", DATE_TIME(2019, 3, 5, 0, 0, 1, 7), "1.007"},
        {"ss.ff3", DATE_TIME(2019, 3, 5, 0, 0, 1, 999), "1.999"},
        {"yyyy", DATE_TIME(987, 1, 1), "0987"},
        {"dd,mm/yyyy", morning, "5,3/2019"},
        {"[0]mm/[0]dd/yyyy hh12:[0]mi:[0]ss.ff3 AM", DATE_TIME(2023, 12, 15, 22, 4, 5, 120),
         "12/15/2023 10:04:05.120 PM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.code << " / " << row.value);
        EXPECT_EQ(DATE_TIME_FORMAT(row.code).format(row.value), row.expected);
    }
}

// Hour 0 is written as 12 AM and hour 12 as 12 PM, while 13 to 23 lose twelve, so 13 gives "1:30
// PM". Padding changes hours 1 and 13 here but leaves the two-digit results 11 and 12 alone.
TEST(DateTimeFormatTest, WritesTheTwelveHourClock) {
    const struct {
        int hour;
        const char* plain;
        const char* padded;
    } rows[] = {
        {0, "12:30 AM", "12:30 AM"},  {1, "1:30 AM", "01:30 AM"},  {11, "11:30 AM", "11:30 AM"},
        {12, "12:30 PM", "12:30 PM"}, {13, "1:30 PM", "01:30 PM"}, {23, "11:30 PM", "11:30 PM"},
    };
    const DATE_TIME_FORMAT plain("hh12:[0]mi AM");
    const DATE_TIME_FORMAT padded("[0]hh12:[0]mi am");
    // Reading needs a date in the format, so these two codes put one in front of the same clock
    // text. The formats without a date can only be used for writing.
    const DATE_TIME_FORMAT dated_plain("yyyy-mm-dd hh12:[0]mi AM");
    const DATE_TIME_FORMAT dated_padded("yyyy-mm-dd [0]hh12:[0]mi am");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hour);
        // The date must stay equal to the "2024-1-2 " prefix used below, or the parsed value would
        // differ from this one in its date.
        const DATE_TIME value(2024, 1, 2, row.hour, 30);
        EXPECT_EQ(plain.format(value), row.plain);
        EXPECT_EQ(padded.format(value), row.padded);
        EXPECT_EQ(dated_plain.parse_date_time(std::string("2024-1-2 ") + row.plain), value);
        EXPECT_EQ(dated_padded.parse_date_time(std::string("2024-1-2 ") + row.padded), value);
    }
}

// Compares the code text itself as well as two outputs, so a change of the default format fails
// here even if it happens to write these two values alike. The second value shows hour 0 as 12 AM
// and 5 milliseconds as "005".
TEST(DateTimeFormatTest, DefaultFormatIsTheLogLineForm) {
    EXPECT_EQ(ewf::default_date_time_format().code(), "[0]mm/[0]dd/yyyy hh12:[0]mi:[0]ss.ff3 AM");
    EXPECT_EQ(ewf::default_date_time_format().format(DATE_TIME(2023, 12, 15, 22, 4, 5, 120)),
              "12/15/2023 10:04:05.120 PM");
    EXPECT_EQ(ewf::default_date_time_format().format(DATE_TIME(2024, 1, 2, 0, 30, 0, 5)),
              "01/02/2024 12:30:00.005 AM");
}

// A DATE has no time of day, yet a format with time codes is accepted for it and writes zeros. On
// the twelve-hour clock midnight becomes "12:00:00.000 AM", not "00:00:00.000 AM".
TEST(DateTimeFormatTest, WritesDatesWithTimeCodesAsMidnight) {
    const DATE date(2019, 3, 5);
    EXPECT_EQ(DATE_TIME_FORMAT("yyyy-[0]mm-[0]dd").format(date), "2019-03-05");
    EXPECT_EQ(DATE_TIME_FORMAT("yyyy-mm-dd [0]hh:[0]mi:[0]ss.ff3").format(date), "2019-3-5 00:00:00.000");
    EXPECT_EQ(ewf::default_date_time_format().format(date), "03/05/2019 12:00:00.000 AM");
}

// One case of the reading test. The same expectation serves both parsers, because the date reader
// is compared with the date part of the expected value.
struct READ_ROW {
    const char* code;
    const char* text;
    std::optional<DATE_TIME> expected;  // nullopt: the text must be rejected
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of READ_ROW. It makes a failing case show its code and text in place of a byte dump of the
// struct.
void PrintTo(const READ_ROW& row, std::ostream* out) {
    *out << '"' << row.code << "\" reading \"" << row.text << '"';
}

class DateTimeFormatReadTest : public testing::TestWithParam<READ_ROW> {};

// Both validity queries must give the same answer for a row. A date read from "2020/01/31
// 24:00:00" is therefore refused too, although its date part is fine: the whole text has to match
// and hold valid values.
TEST_P(DateTimeFormatReadTest, ReadsOrRejects) {
    const READ_ROW& row = GetParam();
    const DATE_TIME_FORMAT format(row.code);
    EXPECT_EQ(format.is_valid_date_time(row.text), row.expected.has_value());
    EXPECT_EQ(format.is_valid_date(row.text), row.expected.has_value());
    if (row.expected) {
        EXPECT_EQ(format.parse_date_time(row.text), *row.expected);
        EXPECT_EQ(format.parse_date(row.text), row.expected->date());
    } else {
        // The two parsers guard themselves with different tags, so each is called on its own. The
        // casts to void mark the results as dropped on purpose.
        EXPECT_EQ(ewf::test::violated_tag([&] { (void)format.parse_date_time(row.text); }),
                  "date_time_valid");
        EXPECT_EQ(ewf::test::violated_tag([&] { (void)format.parse_date(row.text); }), "date_valid");
    }
}

const std::optional<DATE_TIME> rejected;

// An unpadded mm or dd reads one or two digits, while "[0]mm" insists on two, so "2023-3-05" fails
// under "yyyy-[0]mm-[0]dd". A year takes exactly four digits. Signs, blanks and trailing text are
// refused, as are impossible days: 29 February exists in 2000 and 2024 but not in 1900 or 2023.
// Padded codes may follow one another without separators, since their widths are fixed. A code
// that occurs twice must read the same value both times.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateTimeFormatReadTest,
    testing::Values(
        READ_ROW{"yyyy-[0]mm-[0]dd", "2019-03-05", DATE_TIME(2019, 3, 5)},
        READ_ROW{"YYYY-[0]MM-[0]DD", "2019-03-05", DATE_TIME(2019, 3, 5)},
        READ_ROW{"yyyy-mm-dd", "2023-3-5", DATE_TIME(2023, 3, 5)},
        READ_ROW{"yyyy-mm-dd", "2023-03-05", DATE_TIME(2023, 3, 5)},
        READ_ROW{"yyyy-mm-dd", "2024-02-29", DATE_TIME(2024, 2, 29)},
        READ_ROW{"yyyy-mm-dd", "2000-2-29", DATE_TIME(2000, 2, 29)},
        READ_ROW{"yyyy-mm-dd", "2023-02-29", rejected}, READ_ROW{"yyyy-mm-dd", "1900-02-29", rejected},
        READ_ROW{"yyyy-mm-dd", "2023-04-31", rejected}, READ_ROW{"yyyy-mm-dd", "2023-13-01", rejected},
        READ_ROW{"yyyy-mm-dd", "2023-00-01", rejected}, READ_ROW{"yyyy-mm-dd", "2023-01-00", rejected},
        READ_ROW{"yyyy-mm-dd", "0000-01-01", rejected}, READ_ROW{"yyyy-mm-dd", "2023-01-01x", rejected},
        READ_ROW{"yyyy-mm-dd", "", rejected}, READ_ROW{"yyyy-mm-dd", "2023-1", rejected},
        READ_ROW{"yyyy-mm-dd", "2023-1-", rejected}, READ_ROW{"yyyy-mm-dd", "2023-123-05", rejected},
        READ_ROW{"yyyy-mm-dd", "223-01-01", rejected}, READ_ROW{"yyyy-mm-dd", "02023-01-01", rejected},
        READ_ROW{"yyyy-mm-dd", " 2023-01-01", rejected}, READ_ROW{"yyyy-mm-dd", "2023-01-01 ", rejected},
        READ_ROW{"yyyy-mm-dd", "2023-+1-01", rejected}, READ_ROW{"yyyy-mm-dd", "2023- 1-01", rejected},
        READ_ROW{"yyyy-mm-dd", "2023/01/01", rejected}, READ_ROW{"yyyy-[0]mm-[0]dd", "2023-3-05", rejected},
        READ_ROW{"yyyy-[0]mm-[0]dd", "2023-03-5", rejected},
        READ_ROW{"[0]dd.[0]mm.yyyy", "29.02.2024", DATE_TIME(2024, 2, 29)},
        READ_ROW{"yyyy[0]mm[0]dd", "20190305", DATE_TIME(2019, 3, 5)},
        READ_ROW{"yyyy-mm-dd yyyy", "2023-1-2 2023", DATE_TIME(2023, 1, 2)},
        READ_ROW{"yyyy-mm-dd yyyy", "2023-1-2 2024", rejected},
        READ_ROW{"hh:mi", "10:30", rejected}));  // a date-time needs a date

// With hh12 the hour runs from 1 to 12 and needs the marker, which is read in any letter case:
// "12:30 AM" is 0:30 and "1:05 Pm" is 13:05. With hh the marker must agree with the hour, so
// "13:00 PM" is read and "13:00 AM" refused. ff3 wants exactly three digits, because ".45" could
// mean 45 or 450 milliseconds.
INSTANTIATE_TEST_SUITE_P(
    DateTimes, DateTimeFormatReadTest,
    testing::Values(
        READ_ROW{"yyyy/mm/dd hh:mi:ss", "2020/01/31 23:59:59", DATE_TIME(2020, 1, 31, 23, 59, 59)},
        READ_ROW{"yyyy/mm/dd hh:mi:ss", "2020/1/31 0:0:0", DATE_TIME(2020, 1, 31)},
        READ_ROW{"yyyy/mm/dd hh:mi:ss", "2020/01/31 24:00:00", rejected},
        READ_ROW{"yyyy/mm/dd hh:mi:ss", "2020/01/31 23:60:00", rejected},
        READ_ROW{"yyyy/mm/dd hh:mi:ss", "2020/01/31 23:00:60", rejected},
        READ_ROW{"YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss", "2019-03-05 07:04:09", DATE_TIME(2019, 3, 5, 7, 4, 9)},
        READ_ROW{"yyyy-mm-dd [0]hh:[0]mi:[0]ss", "2023-03-05 7:04:09", rejected},
        READ_ROW{"yyyy-mm-dd [0]hh:[0]mi:[0]ss", "2023-03-05  07:04:09", rejected},
        READ_ROW{"yyyy-mm-dd hh:mi:ss.ff3", "2023-3-5 7:4:9.045", DATE_TIME(2023, 3, 5, 7, 4, 9, 45)},
        READ_ROW{"yyyy-mm-dd hh:mi:ss.ff3", "2023-3-5 7:4:9.45", rejected},
        READ_ROW{"yyyy-mm-dd hh:mi:ss.ff3", "2023-3-5 7:4:9.0450", rejected},
        READ_ROW{"yyyy-mm-dd hh:mi", "2023-3-5 7:04", DATE_TIME(2023, 3, 5, 7, 4)},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 12:30 AM", DATE_TIME(2023, 3, 5, 0, 30)},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 12:30 pm", DATE_TIME(2023, 3, 5, 12, 30)},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 1:05 Pm", DATE_TIME(2023, 3, 5, 13, 5)},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 11:59 am", DATE_TIME(2023, 3, 5, 11, 59)},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 0:30 AM", rejected},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 13:00 PM", rejected},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 1:00 XM", rejected},
        READ_ROW{"yyyy-mm-dd hh12:mi AM", "2023-3-5 1:00 A", rejected},
        READ_ROW{"yyyy-mm-dd hh12:mi", "2023-3-5 1:00", rejected},  // morning or evening?
        READ_ROW{"yyyy-mm-dd hh:mi AM", "2023-3-5 13:00 PM", DATE_TIME(2023, 3, 5, 13, 0)},
        READ_ROW{"yyyy-mm-dd hh:mi AM", "2023-3-5 13:00 AM", rejected},
        READ_ROW{"[0]mm/[0]dd/yyyy hh12:[0]mi:[0]ss.ff3 AM", "12/15/2023 10:04:05.120 PM",
                 DATE_TIME(2023, 12, 15, 22, 4, 5, 120)}));

// The default format carries every field down to the millisecond, so nothing is lost on the way
// through text. The values include both ends of the supported years, half past midnight, noon and
// a leap day.
TEST(DateTimeFormatTest, DefaultFormatReadsWhatItWrites) {
    const DATE_TIME values[] = {
        DATE_TIME(2023, 12, 15, 22, 4, 5, 120),   DATE_TIME(2024, 1, 2, 0, 30, 0, 5),
        DATE_TIME(2024, 2, 29, 12, 0, 59, 999),   DATE_TIME(1, 1, 1),
        DATE_TIME(9999, 12, 31, 23, 59, 59, 999),
    };
    const auto& format = ewf::default_date_time_format();
    for (const auto& value : values) {
        SCOPED_TRACE(testing::Message() << value);
        EXPECT_EQ(format.parse_date_time(format.format(value)), value);
    }
}

// Hour 19 makes the marker matter: it is written as "7" with "PM". The marker comes out in
// capitals even from the code "am", and each format reads the text in either case.
TEST(DateTimeFormatTest, LetterCaseOfCodesDoesNotMatter) {
    const DATE_TIME_FORMAT upper("YYYY-[0]MM-[0]DD HH12:MI:SS.FF3 AM");
    const DATE_TIME_FORMAT lower("yyyy-[0]mm-[0]dd hh12:mi:ss.ff3 am");
    const DATE_TIME value(2019, 3, 5, 19, 4, 9, 10);
    EXPECT_EQ(upper.format(value), "2019-03-05 7:4:9.010 PM");
    EXPECT_EQ(lower.format(value), upper.format(value));
    EXPECT_EQ(lower.parse_date_time("2019-03-05 7:4:9.010 PM"), value);
    EXPECT_EQ(upper.parse_date_time("2019-03-05 7:4:9.010 pm"), value);
}

}  // namespace
