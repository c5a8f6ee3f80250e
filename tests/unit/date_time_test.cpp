/*
 * Tests the date-time value type: which parts it accepts, its conversion to and from epoch counts,
 * its arithmetic, its order, its clock readings and its stream output. Most tests are tables whose
 * rows are checked in more than one way, for example a conversion in both directions or one shift
 * expressed in minutes, seconds and hours. Refused input is recognised by the tag of the violated
 * contract. The local clock test changes the time zone of the whole process, so its fixture sets
 * the zone before the test body and puts the old one back after it.
 */
#include "platform/time/date_time.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/contract.hpp"
#include "support/contract_expect.hpp"

namespace {

using ewf::DATE;
using ewf::DATE_TIME;

// The upper limits are exclusive: 24 hours, 60 minutes, 60 seconds and 1000 milliseconds are each
// one too many, so a leap second such as 23:59:60 cannot be represented. The date part counts as
// well, which is why 29 February passes in 2024 and fails in 2023.
TEST(DateTimeTest, ValidityOfParts) {
    const struct {
        int year, month, day, hour, minute, second, millisecond;
        bool valid;
    } rows[] = {
        {2023, 12, 31, 23, 59, 59, 999, true}, {2023, 1, 1, 0, 0, 0, 0, true},
        {2023, 1, 1, 24, 0, 0, 0, false},      {2023, 1, 1, 0, 60, 0, 0, false},
        {2023, 1, 1, 0, 0, 60, 0, false},      {2023, 1, 1, 0, 0, 0, 1000, false},
        {2023, 1, 1, -1, 0, 0, 0, false},      {2023, 1, 1, 0, -1, 0, 0, false},
        {2023, 1, 1, 0, 0, -1, 0, false},      {2023, 1, 1, 0, 0, 0, -1, false},
        {2023, 2, 29, 12, 0, 0, 0, false},     {2024, 2, 29, 12, 0, 0, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":"
                                        << r.minute << ":" << r.second << "." << r.millisecond);
        EXPECT_EQ(DATE_TIME::is_valid(r.year, r.month, r.day, r.hour, r.minute, r.second, r.millisecond),
                  r.valid);
        // The object is built and dropped at once, since only the outcome of the constructor's
        // check matters. Both branches below share this call, so they test the same constructor
        // with the same arguments.
        const auto make = [&] {
            DATE_TIME(r.year, r.month, r.day, r.hour, r.minute, r.second, r.millisecond);
        };
        if (r.valid) {
            EXPECT_NO_THROW(make());
        } else {
            EXPECT_EQ(ewf::test::violated_tag(make), "valid_date_time");
        }
    }
    // A DATE passed in is already valid, so this constructor checks only the time and reports its
    // own tag.
    EXPECT_EQ(ewf::test::violated_tag([] { DATE_TIME(DATE(2023, 1, 1), 24); }), "valid_time");
}

// The rows reach past the signed 32-bit range on both sides: 2147483647 is 2038-01-19 03:14:07,
// and -2147483648 is 1901-12-13 20:45:52. Narrowing a count anywhere in the conversion would break
// the rows beyond those two.
TEST(DateTimeTest, EpochSecondsRoundTrip) {
    const struct {
        DATE_TIME value;
        std::int64_t seconds;
    } rows[] = {
        {DATE_TIME(1970, 1, 1), 0},
        {DATE_TIME(1969, 12, 31, 23, 59, 59), -1},
        {DATE_TIME(2038, 1, 19, 3, 14, 7), 2147483647},
        {DATE_TIME(2038, 1, 20), 2147558400},
        {DATE_TIME(2100, 1, 1), 4102444800},
        {DATE_TIME(1901, 12, 13, 20, 45, 52), -2147483648LL},
        {DATE_TIME(1900, 1, 1), -2208988800LL},
        {DATE_TIME(2024, 2, 29, 12, 34, 56), 1709210096},
        {DATE_TIME(1, 1, 1), -62135596800LL},
        {DATE_TIME(9999, 12, 31, 23, 59, 59), 253402300799LL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value);
        EXPECT_EQ(row.value.to_epoch_seconds(), row.seconds);
        EXPECT_EQ(DATE_TIME::from_epoch_seconds(row.seconds), row.value);
    }
    // One second past the last second of year 9999, and below it one second before the start of
    // year 1. The table holds the two neighbouring counts that are still accepted, so the limits
    // are fixed to the second.
    EXPECT_EQ(ewf::test::violated_tag([] { (void)DATE_TIME::from_epoch_seconds(253402300800LL); }),
              "epoch_in_range");
    EXPECT_EQ(ewf::test::violated_tag([] { (void)DATE_TIME::from_epoch_seconds(-62135596801LL); }),
              "epoch_in_range");
}

// Seconds are rounded toward the past and the milliseconds stay between 0 and 999. So -1001 ms is
// second -2 plus 999 ms, which is 23:59:58.999. Division that truncates toward zero would give
// second -1 and a negative remainder.
TEST(DateTimeTest, MillisecondsBeforeTheEpochRoundDown) {
    const struct {
        std::int64_t milliseconds;
        DATE_TIME value;
        std::int64_t seconds;
    } rows[] = {
        {-1, DATE_TIME(1969, 12, 31, 23, 59, 59, 999), -1},
        {-1000, DATE_TIME(1969, 12, 31, 23, 59, 59, 0), -1},
        {-1001, DATE_TIME(1969, 12, 31, 23, 59, 58, 999), -2},
        {1702677845120, DATE_TIME(2023, 12, 15, 22, 4, 5, 120), 1702677845},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.milliseconds);
        EXPECT_EQ(DATE_TIME::from_epoch_milliseconds(row.milliseconds), row.value);
        EXPECT_EQ(row.value.to_epoch_milliseconds(), row.milliseconds);
        EXPECT_EQ(row.value.to_epoch_seconds(), row.seconds);
    }
}

// The shift carries through hours, days, months and years and leaves seconds and milliseconds
// alone. Eleven minutes before 00:10 on 1 March is 23:59 on 28 February in 2023 but on 29 February
// in 2024. The product 1440 * 365 is one common year in minutes, so it moves noon on 1 January to
// the same time a year later or earlier.
TEST(DateTimeTest, AddMinutesRollsOverInBothDirections) {
    const struct {
        DATE_TIME from;
        std::int64_t minutes;
        DATE_TIME expected;
    } rows[] = {
        {DATE_TIME(2023, 5, 10, 23, 59, 7, 250), 1, DATE_TIME(2023, 5, 11, 0, 0, 7, 250)},
        {DATE_TIME(2023, 5, 11, 0, 0, 7, 250), -1, DATE_TIME(2023, 5, 10, 23, 59, 7, 250)},
        {DATE_TIME(2024, 2, 29, 23, 30), 30, DATE_TIME(2024, 3, 1, 0, 0)},
        {DATE_TIME(2023, 3, 1, 0, 10), -11, DATE_TIME(2023, 2, 28, 23, 59)},
        {DATE_TIME(2024, 3, 1, 0, 10), -11, DATE_TIME(2024, 2, 29, 23, 59)},
        {DATE_TIME(2023, 12, 31, 23, 59), 1, DATE_TIME(2024, 1, 1, 0, 0)},
        {DATE_TIME(2024, 1, 1, 0, 0), -1, DATE_TIME(2023, 12, 31, 23, 59)},
        {DATE_TIME(2023, 1, 1, 12, 0), 1440 * 365, DATE_TIME(2024, 1, 1, 12, 0)},
        {DATE_TIME(2023, 1, 1, 12, 0), -1440 * 365, DATE_TIME(2022, 1, 1, 12, 0)},
        {DATE_TIME(1970, 1, 1, 0, 0), -1, DATE_TIME(1969, 12, 31, 23, 59)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " + " << row.minutes << " min");
        EXPECT_EQ(row.from.add_minutes(row.minutes), row.expected);
        EXPECT_EQ(row.from.add_seconds(row.minutes * 60), row.expected);
        // Only shifts of whole hours can be repeated with add_hours. Here these are the two
        // year-long rows, where 525600 minutes make 8760 hours; the others would lose their
        // minutes in the division.
        if (row.minutes % 60 == 0) {
            EXPECT_EQ(row.from.add_hours(row.minutes / 60), row.expected);
        }
    }
}

// The milliseconds are no part of the shift, even when it crosses a year: one second before
// 00:00:00.001 is 23:59:59.001. The last row steps over the largest signed 32-bit epoch second.
TEST(DateTimeTest, AddSecondsKeepsMilliseconds) {
    const struct {
        DATE_TIME from;
        std::int64_t seconds;
        DATE_TIME expected;
    } rows[] = {
        {DATE_TIME(2023, 12, 31, 23, 59, 59, 999), 1, DATE_TIME(2024, 1, 1, 0, 0, 0, 999)},
        {DATE_TIME(2024, 1, 1, 0, 0, 0, 1), -1, DATE_TIME(2023, 12, 31, 23, 59, 59, 1)},
        {DATE_TIME(2038, 1, 19, 3, 14, 7), 1, DATE_TIME(2038, 1, 19, 3, 14, 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " + " << row.seconds << " s");
        EXPECT_EQ(row.from.add_seconds(row.seconds), row.expected);
    }
}

// Adding months or years falls back to the last day of a shorter month, so 31 January plus one
// month is 28 February and 29 February plus one year is 28 February. Adding days counts real days:
// 29 days after 31 January 2023 are the 28 of February and one of March.
TEST(DateTimeTest, CalendarArithmeticKeepsTheTimeOfDay) {
    const DATE_TIME from(2023, 1, 31, 10, 20, 30, 400);
    EXPECT_EQ(from.add_months(1), DATE_TIME(2023, 2, 28, 10, 20, 30, 400));
    EXPECT_EQ(from.add_months(-2), DATE_TIME(2022, 11, 30, 10, 20, 30, 400));
    EXPECT_EQ(from.add_days(29), DATE_TIME(2023, 3, 1, 10, 20, 30, 400));
    EXPECT_EQ(DATE_TIME(2024, 2, 29, 1, 2, 3, 4).add_years(1), DATE_TIME(2025, 2, 28, 1, 2, 3, 4));
}

TEST(DateTimeTest, ArithmeticOutsideTheSupportedYearsIsRejected) {
    const DATE_TIME last(9999, 12, 31, 23, 59, 59, 999);
    const DATE_TIME first(1, 1, 1);
    // Turning such an amount into a smaller unit, for instance minutes times 60, does not fit into
    // 64 bits. The range must be noticed before that multiplication, because a wrapped product
    // could land on an ordinary date.
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    constexpr auto tiny = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_seconds(1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_seconds(-1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_seconds(huge); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_seconds(tiny); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_minutes(huge); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_minutes(tiny); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)first.add_hours(huge); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_days(1); }), "result_in_range");
    EXPECT_EQ(ewf::test::violated_tag([&] { (void)last.add_months(1); }), "result_in_range");
}

// In all rows but the last, the earlier value has the larger smaller-unit fields, for example
// 09:59:59 against 10:00:00. A comparison that looked at seconds before hours would fail there.
// The epoch counts are compared too, so that order and conversion agree.
TEST(DateTimeTest, OrderingIsChronological) {
    const struct {
        DATE_TIME earlier;
        DATE_TIME later;
    } rows[] = {
        {DATE_TIME(2023, 12, 31, 23, 59, 59, 999), DATE_TIME(2024, 1, 1)},
        {DATE_TIME(2024, 1, 1, 9, 59, 59), DATE_TIME(2024, 1, 1, 10, 0, 0)},
        {DATE_TIME(2024, 1, 1, 10, 0, 59), DATE_TIME(2024, 1, 1, 10, 1, 0)},
        {DATE_TIME(2024, 1, 1, 10, 0, 0, 999), DATE_TIME(2024, 1, 1, 10, 0, 1, 0)},
        {DATE_TIME(2024, 1, 1, 10, 0, 0, 1), DATE_TIME(2024, 1, 1, 10, 0, 0, 2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.earlier << " < " << row.later);
        EXPECT_LT(row.earlier, row.later);
        EXPECT_NE(row.earlier, row.later);
        EXPECT_LT(row.earlier.to_epoch_milliseconds(), row.later.to_epoch_milliseconds());
    }
}

TEST(DateTimeTest, NowUtcLiesBetweenClockReadings) {
    // Rounds down to whole milliseconds, the resolution of the value under test. Otherwise a first
    // reading with a fraction, say 10.7 ms, would lie above a value of 10 ms taken in the same
    // millisecond.
    const auto clock_ms = [] {
        return static_cast<std::int64_t>(
            std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now())
                .time_since_epoch()
                .count());
    };
    // The three readings must be taken in this order, as the outer two form the bounds. Equal
    // values are allowed, since all three may fall in one millisecond.
    const std::int64_t before = clock_ms();
    const std::int64_t now = DATE_TIME::now_utc().to_epoch_milliseconds();
    const std::int64_t after = clock_ms();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// Runs with a fixed zone five hours east of UTC and restores the process's zone afterwards.
class DateTimeLocalTest : public testing::Test {
  protected:
    void SetUp() override {
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
        // POSIX zone strings count the offset westward, so "-05:00" means five hours ahead of UTC.
        // No daylight saving rule follows the offset, which keeps it the same all year.
        setenv("TZ", "EWF-05:00", 1);
        // Makes the C library take up the changed variable. TearDown does the same after restoring
        // it, or later tests in this process could keep working with this zone.
        tzset();
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    // Empty if TZ was not set at all, in which case TearDown removes the variable instead of
    // assigning a text to it.
    std::optional<std::string> saved_;
};

// A local value keeps no zone, and its epoch count is computed as if its fields were UTC. It
// therefore lies 18,000,000 ms above the UTC count, and adding that offset to the two outer
// readings gives the bounds.
TEST_F(DateTimeLocalTest, NowLocalIsTheWallClockOfTheZone) {
    constexpr std::int64_t offset_ms = 5 * 3600 * 1000;
    const std::int64_t before = DATE_TIME::now_utc().to_epoch_milliseconds();
    const std::int64_t local = DATE_TIME::now_local().to_epoch_milliseconds();
    const std::int64_t after = DATE_TIME::now_utc().to_epoch_milliseconds();
    EXPECT_LE(before + offset_ms, local);
    EXPECT_LE(local, after + offset_ms);
}

// The second value has single-digit fields, which shows the padding: two digits for month, day and
// time, three for the milliseconds, so 6 ms is ".006".
TEST(DateTimeTest, StreamsWithDateAndMilliseconds) {
    std::ostringstream out;
    out << DATE_TIME(2023, 12, 15, 22, 4, 5, 120) << " | " << DATE_TIME(2023, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(out.str(), "2023-12-15 22:04:05.120 | 2023-01-02 03:04:05.006");
}

}  // namespace
