/*
 * Checks DATE as a proleptic Gregorian calendar limited to the years 1 to 9999. Tables of plain
 * year, month and day numbers are turned into dates, moved by days, months or years, and compared
 * with known results. Impossible dates and results outside the supported years must violate a
 * named contract, which the tests recognise by its tag. The count of days from 1970-01-01 is
 * checked in both directions, together with the weekday, the ordering and the streamed text.
 */
#include "platform/time/date.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "platform/core/contract.hpp"
#include "support/contract_expect.hpp"

namespace {

using ewf::DATE;

// Holds three unchecked numbers, so that a table can also list impossible dates, which DATE itself
// refuses to represent.
struct YMD {
    int year;
    int month;
    int day;
};

DATE make(const YMD& d) {
    return DATE(d.year, d.month, d.day);
}

TEST(DateTest, ValidityFollowsTheGregorianCalendar) {
    // A century is a leap year only when 400 divides it, so 29 February exists in 2000 but not in
    // 1900. The rows at years 0, 1, 9999 and 10000 fix both ends of the range.
    const struct {
        YMD date;
        bool valid;
    } rows[] = {
        {{2024, 2, 29}, true},
        {{2023, 2, 29}, false},
        {{1900, 2, 29}, false},
        {{2000, 2, 29}, true},
        {{2023, 4, 30}, true},
        {{2023, 4, 31}, false},
        {{2023, 12, 31}, true},
        {{2023, 13, 1}, false},
        {{2023, 0, 1}, false},
        {{2023, 1, 0}, false},
        {{2023, 1, 32}, false},
        {{2023, -1, 1}, false},
        {{1, 1, 1}, true},
        {{0, 1, 1}, false},
        {{9999, 12, 31}, true},
        {{10000, 1, 1}, false},
        {{-2023, 1, 1}, false},
        // Would wrap to 2023 if the year were narrowed before the range check.
        {{65536 + 2023, 1, 1}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.date.year << "-" << row.date.month << "-" << row.date.day);
        EXPECT_EQ(DATE::is_valid(row.date.year, row.date.month, row.date.day), row.valid);
        if (row.valid) {
            EXPECT_NO_THROW(make(row.date));
        } else {
            // The constructor must refuse exactly what is_valid reports as false, so each row
            // checks the two against each other.
            EXPECT_EQ(ewf::test::violated_tag([&] { make(row.date); }), "valid_date");
        }
    }
}

TEST(DateTest, DaysInMonthAndLeapYears) {
    const struct {
        int year;
        int month;
        int days;
    } rows[] = {
        {2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28},  {2000, 2, 29},
        {2100, 2, 28}, {2023, 4, 30}, {2023, 6, 30}, {2023, 11, 30}, {2023, 12, 31},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.year << "-" << row.month);
        EXPECT_EQ(DATE::days_in_month(row.year, row.month), row.days);
        EXPECT_EQ(DATE(row.year, row.month, 1).days_in_month(), row.days);
        // February has 29 days only in a leap year, so its length in the table also serves as the
        // expected leap-year answer.
        if (row.month == 2) {
            EXPECT_EQ(DATE::is_leap_year(row.year), row.days == 29);
            EXPECT_EQ(DATE(row.year, 3, 1).is_leap_year(), row.days == 29);
        }
    }
    // The static form takes bare numbers, so it has to check the month itself; the member form
    // starts from a date already known to be valid.
    EXPECT_EQ(ewf::test::violated_tag([] { (void)DATE::days_in_month(2023, 13); }), "valid_year_month");
}

TEST(DateTest, AddMonthsClampsTheDayToTheTargetMonth) {
    // Going back 25 months from 31 March 2023 lands in February 2021, where day 31 becomes 28. A
    // clamped day is not regained: 31 January plus one month is 28 February, and one more month
    // gives 28 March.
    const struct {
        YMD from;
        int months;
        YMD expected;
    } rows[] = {
        {{2023, 1, 31}, 1, {2023, 2, 28}},   {{2024, 1, 31}, 1, {2024, 2, 29}},
        {{2023, 3, 31}, -1, {2023, 2, 28}},  {{2023, 1, 31}, 3, {2023, 4, 30}},
        {{2023, 5, 15}, 12, {2024, 5, 15}},  {{2023, 5, 15}, -13, {2022, 4, 15}},
        {{2023, 12, 31}, 1, {2024, 1, 31}},  {{2024, 1, 1}, -1, {2023, 12, 1}},
        {{2023, 3, 31}, -25, {2021, 2, 28}}, {{2023, 1, 1}, -12, {2022, 1, 1}},
        {{2023, 8, 31}, 0, {2023, 8, 31}},   {{2023, 2, 28}, 1, {2023, 3, 28}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << make(row.from) << " + " << row.months << " months");
        EXPECT_EQ(make(row.from).add_months(row.months), make(row.expected));
    }
}

TEST(DateTest, AddYearsClampsTheLeapDay) {
    // Only the target year matters: 2028 is a leap year and keeps the 29th, while 2100 is not and
    // falls back to the 28th.
    const struct {
        int years;
        YMD expected;
    } rows[] = {{1, {2025, 2, 28}}, {4, {2028, 2, 29}}, {-100, {1924, 2, 29}}, {76, {2100, 2, 28}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.years);
        EXPECT_EQ(DATE(2024, 2, 29).add_years(row.years), make(row.expected));
    }
}

TEST(DateTest, AddDaysCrossesMonthsYearsAndLeapDays) {
    // The year 2000 has 366 days, so adding 366 to its first day reaches 1 January 2001. The row
    // from 1970-01-01 crosses into negative day counts.
    const struct {
        YMD from;
        std::int64_t days;
        YMD expected;
    } rows[] = {
        {{2023, 12, 31}, 1, {2024, 1, 1}}, {{2024, 1, 1}, -1, {2023, 12, 31}},
        {{2024, 2, 28}, 1, {2024, 2, 29}}, {{2024, 3, 1}, -1, {2024, 2, 29}},
        {{2023, 2, 28}, 1, {2023, 3, 1}},  {{1970, 1, 1}, -1, {1969, 12, 31}},
        {{2000, 1, 1}, 366, {2001, 1, 1}}, {{2023, 1, 31}, 0, {2023, 1, 31}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << make(row.from) << " + " << row.days << " days");
        EXPECT_EQ(make(row.from).add_days(row.days), make(row.expected));
    }
}

TEST(DateTest, ArithmeticOutsideTheSupportedYearsIsRejected) {
    const DATE last(9999, 12, 31);
    const DATE first(1, 1, 1);
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_days(1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_days(-1); }), "result_in_range");
    // With the extreme amounts a plain addition could overflow, which is undefined for signed
    // integers, so the range has to be checked without relying on the sum.
    EXPECT_EQ(
        ewf::test::violated_tag([&] { (void)first.add_days(std::numeric_limits<std::int64_t>::max()); }),
        "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_days(std::numeric_limits<std::int64_t>::min()); }),
              "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_months(1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_months(-1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_months(std::numeric_limits<int>::min()); }),
              "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_years(std::numeric_limits<int>::max()); }),
              "result_in_range");
    // The first and last dates remain usable as starting points as long as the result stays in
    // range.
    EXPECT_EQ(last.add_days(-1), DATE(9999, 12, 30));
    EXPECT_EQ(first.add_months(1), DATE(1, 2, 1));
}

TEST(DateTest, DaysSinceEpochRoundTrips) {
    // 1970-01-01 was a Thursday, ISO day 4, and the day before, count -1, is day 3. The negative
    // rows matter because the C++ remainder of a negative number is not positive, so a weekday
    // taken from it needs adjusting.
    const struct {
        YMD date;
        std::int64_t days;
        int day_of_week;  // ISO, Monday = 1
    } rows[] = {
        {{1970, 1, 1}, 0, 4},      {{1969, 12, 31}, -1, 3},   {{2000, 1, 1}, 10957, 6},
        {{2024, 2, 29}, 19782, 4}, {{2038, 1, 20}, 24856, 3}, {{2100, 1, 1}, 47482, 5},
        {{1900, 1, 1}, -25567, 1}, {{1, 1, 1}, -719162, 1},   {{9999, 12, 31}, 2932896, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << make(row.date));
        EXPECT_EQ(make(row.date).days_since_epoch(), row.days);
        EXPECT_EQ(DATE::from_days_since_epoch(row.days), make(row.date));
        EXPECT_EQ(make(row.date).day_of_week(), row.day_of_week);
    }
    // One day past each end of the table: 2932896 is 9999-12-31 and -719162 is 0001-01-01.
    EXPECT_EQ(ewf::test::violated_tag([] { (void)DATE::from_days_since_epoch(2932897); }), "days_in_range");
    EXPECT_EQ(ewf::test::violated_tag([] { (void)DATE::from_days_since_epoch(-719163); }), "days_in_range");
}

TEST(DateTest, OrderingIsChronological) {
    // In the first two rows the earlier date has the larger day, and in the first also the larger
    // month, so the year must be compared before the month and the month before the day. Comparing
    // unpadded texts would put 999 after 1000.
    const struct {
        YMD earlier;
        YMD later;
    } rows[] = {
        {{2023, 12, 31}, {2024, 1, 1}},
        {{2024, 1, 31}, {2024, 2, 1}},
        {{2024, 2, 1}, {2024, 2, 2}},
        {{999, 12, 31}, {1000, 1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << make(row.earlier) << " < " << make(row.later));
        EXPECT_LT(make(row.earlier), make(row.later));
        EXPECT_GT(make(row.later), make(row.earlier));
        EXPECT_NE(make(row.earlier), make(row.later));
    }
    EXPECT_EQ(DATE(2024, 2, 29), DATE(2024, 2, 29));
}

TEST(DateTest, StreamsAsIso8601) {
    std::ostringstream out;
    out << DATE(2019, 3, 5) << ' ' << DATE(1, 1, 1);
    // The year is padded to four digits, and the month and day to two.
    EXPECT_EQ(out.str(), "2019-03-05 0001-01-01");
}

}  // namespace
