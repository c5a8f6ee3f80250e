// Readings built from one row of a meter file: the timestamp edited for its format, the value of
// each kind (or of a converter), the links of a valid reading only, and the warnings of the rest.
#include <gtest/gtest.h>

#include "metering/charge_unit.hpp"
#include "metering/current_unit.hpp"
#include "metering/energy_unit.hpp"
#include "metering/measuring_point.hpp"
#include "metering/tension_unit.hpp"
#include "reference/enumerate.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"

namespace ewf {
namespace {

using row = std::vector<std::string>;

// With this format an upper-case T in the cell becomes a space and the Z is dropped before the
// timestamp is read: 2019-03-05T07:04:09Z is read as 2019-03-05 07:04:09.
const std::string meter_format = "yyyy-mm-ddThh:mi:ssZ";

// Holds the two objects a valid reading is linked to, so that tests can compare the links with
// these very pointers.
struct CSV_LINE_FIXTURE {
    MEASURING_POINT_REF point = make_entity_with_key<MEASURING_POINT>(4);
    std::shared_ptr<ENUMERATE> neutral = make_entity_with_key<ENUMERATE>(5);

    template <typename Reading>
    std::shared_ptr<Reading> read(const row& cells, const row& header = {"Timestamp", "W"},
                                  const std::string& format = meter_format,
                                  const typename Reading::value_converter& converter = {}) {
        return make_from_csv_line<Reading>(cells, header, 7, format, "Timestamp", "W", point, "label",
                                           neutral, converter);
    }
};

TEST(ReadingFromCsvLineTest, AValidRowGivesTheInstantAsWrittenTheValueAndTheLinks) {
    CSV_LINE_FIXTURE fixture;
    auto reading = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", "1500"});
    EXPECT_TRUE(reading->is_valid());
    // The hour stays 7: the Z does not cause any shift to local time.
    EXPECT_EQ(reading->date_time(), DATE_TIME(2019, 3, 5, 7, 4, 9));
    EXPECT_EQ(reading->value().to_integer_64(), 1500);
    EXPECT_EQ(reading->measuring_point_relationship().secondary(), fixture.point);
    EXPECT_EQ(reading->an_index_relationship().secondary(), fixture.neutral);
    EXPECT_EQ(reading->name(), "label");
    EXPECT_TRUE(reading->warnings().empty());
    EXPECT_TRUE(reading->valid_for_insert());
}

TEST(ReadingFromCsvLineTest, EachKindReadsItsValueOrRefusesTheCellWithItsWarning) {
    CSV_LINE_FIXTURE fixture;
    const std::string instant = "2019-03-05T07:04:09Z";
    // An integer kind cuts off the fraction before it looks at the sign, so -0.7 becomes 0 and is
    // accepted for charge, while the real kinds refuse it as negative. A comma is not taken as a
    // decimal sign. 1e39 is beyond the largest 32-bit real, about 3.4e38, and is refused for
    // energy too.
    const struct {
        const char* cell;
        const char* charge;   // "" when refused
        const char* tension;  // the same for tension (and current)
        const char* energy;
        const char* charge_warning;
        const char* real_warning;
    } cases[] = {
        {"1500", "1500", "1500", "1500", "", ""},
        {"1500.99", "1500", "1500.99", "1500.99", "", ""},
        {"-0.7", "0", "", "", "", "Error in line 7 value is negative:-0.7"},
        {"-1", "", "", "", "Error in line 7 value is negative:-1", "Error in line 7 value is negative:-1"},
        {"231,4", "", "", "", "Error in line 7 value is not integer:231,4",
         "Error in line 7 value is not real:231,4"},
        {"abc", "", "", "", "Error in line 7 value is not integer:abc",
         "Error in line 7 value is not real:abc"},
        {"", "", "", "", "Error in line 7 value is not integer:", "Error in line 7 value is not real:"},
        {"nan", "", "", "", "Error in line 7 value is not integer:nan",
         "Error in line 7 value is not real:nan"},
        {"1e39", "", "", "", "Error in line 7 value is not integer:1e39",
         "Error in line 7 value is not real:1e39"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto charge = fixture.read<CHARGE_UNIT>({instant, c.cell});
        auto tension = fixture.read<TENSION_UNIT>({instant, c.cell});
        auto current = fixture.read<CURRENT_UNIT>({instant, c.cell});
        auto energy = fixture.read<ENERGY_UNIT>({instant, c.cell});
        // A refused reading still has a value of 0, so validity must be asked first; otherwise it
        // would look like the accepted 0 from -0.7.
        EXPECT_EQ(charge->is_valid() ? charge->value().out() : "", c.charge);
        EXPECT_EQ(tension->is_valid() ? tension->value().out() : "", c.tension);
        EXPECT_EQ(current->is_valid() ? current->value().out() : "", c.tension);
        EXPECT_EQ(energy->is_valid() ? energy->value().out() : "", c.energy);
        // An empty expected text stands for no warnings at all, not for a list holding one empty
        // warning.
        EXPECT_EQ(charge->warnings(), std::string(c.charge_warning).empty() ? row{} : row{c.charge_warning});
        EXPECT_EQ(tension->warnings(), std::string(c.real_warning).empty() ? row{} : row{c.real_warning});
    }
}

TEST(ReadingFromCsvLineTest, AnInvalidReadingKeepsItsInstantButNoLinkNorName) {
    CSV_LINE_FIXTURE fixture;
    test::LOG_CAPTURE log;
    auto reading = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", "abc"});
    EXPECT_FALSE(reading->is_valid());
    EXPECT_FALSE(reading->valid_for_insert());
    // The value keeps its default and is no sign that the cell held a zero.
    EXPECT_EQ(reading->value().to_integer_64(), 0);
    EXPECT_EQ(reading->date_time(), DATE_TIME(2019, 3, 5, 7, 4, 9));
    // The links and the name are set only once both columns have been accepted, so a refused
    // reading is not attached to the measuring point.
    EXPECT_EQ(reading->measuring_point_relationship().secondary(), nullptr);
    EXPECT_EQ(reading->an_index_relationship().secondary(), nullptr);
    EXPECT_EQ(reading->name(), "");
    // The warning also goes to the log, preceded by the kind of reading.
    EXPECT_TRUE(log.has("(CHARGE_UNIT):Error in line 7 value is not integer:abc"));
}

TEST(ReadingFromCsvLineTest, TimestampsAreEditedForTheirFormat) {
    CSV_LINE_FIXTURE fixture;
    // The warnings show the text after editing, so 2019-02-30 appears with a space and without its
    // Z. The limit is exclusive: midnight of 2018-12-12 is refused and one second later is
    // accepted.
    const struct {
        const char* cell;
        std::string format;
        bool valid;
        std::vector<std::string> warnings;
    } cases[] = {
        {"2019-03-05 07:04:09", meter_format, true, {}},  // nothing to drop or replace
        {"2019-03-05T07:04:09Z",
         "yyyy-mm-dd hh:mi:ss",
         false,
         {"Error in line 7 datetime column invalid data:2019-03-05T07:04:09Z"}},  // read unedited
        {"2019-03-05t07:04:09z",
         meter_format,
         false,
         {"Error in line 7 datetime column invalid data:2019-03-05t07:04:09z"}},  // lower case stays
        {"2019-02-30T07:04:09Z",
         meter_format,
         false,
         {"Error in line 7 datetime column invalid data:2019-02-30 07:04:09"}},
        {"2018-12-12T00:00:00Z",
         meter_format,
         false,
         {"Error in line 7 reading dated on or before 2018-12-12 00:00:00:2018-12-12 00:00:00"}},
        {"2018-12-12T00:00:01Z", meter_format, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // The value cell is good in every case, so only the timestamp can make the reading
        // invalid.
        auto reading = fixture.read<TENSION_UNIT>({c.cell, "230"}, {"Timestamp", "W"}, c.format);
        EXPECT_EQ(reading->is_valid(), c.valid);
        EXPECT_EQ(reading->warnings(), c.warnings);
    }
}

TEST(ReadingFromCsvLineTest, ColumnsAreFoundByTheirExactHeaderTextTheFirstOneWinning) {
    CSV_LINE_FIXTURE fixture;
    // With two W columns the value comes from the left one, 10, and the 20 is ignored without a
    // warning.
    auto first = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", "10", "20"}, {"Timestamp", "W", "W"});
    EXPECT_EQ(first->value().to_integer_64(), 10);
    // The comparison is case-sensitive, so "timestamp" does not count as "Timestamp".
    auto lower = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", "10"}, {"timestamp", "W"});
    EXPECT_EQ(lower->warnings(), row{"Unable to find key into header:Timestamp"});
    // A carriage return kept at the end of the last header cell hides that column.
    auto kept_cr = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", "10\r"}, {"Timestamp", "W\r"});
    EXPECT_EQ(kept_cr->warnings(), row{"Unable to find key into header:W"});
    EXPECT_FALSE(kept_cr->is_valid());
}

// A reason that names no row comes again with every row of the file, which the import reports once.
TEST(ReadingFromCsvLineTest, EachReasonSaysWhetherItNamesItsRow) {
    CSV_LINE_FIXTURE fixture;
    using reasons = std::vector<READING_REASON>;
    const std::string missing_timestamp = "Unable to find key into header:Timestamp";
    const std::string missing_value = "Unable to find key into header:W";
    const struct {
        row cells;
        row header;
        // Each reason pairs its text with a flag that is true when the text names the row.
        // Timestamp reasons come before value reasons, and a bad timestamp does not stop the value
        // from being checked.
        reasons expected;
    } cases[] = {
        {{"2019-03-05T07:04:09Z", "1"}, {"Timestamp", "W"}, {}},
        {{"x", "abc"},
         {"Timestamp", "W"},
         {{"Error in line 7 datetime column invalid data:x", true},
          {"Error in line 7 value is not integer:abc", true}}},
        {{"2018-12-12T00:00:00Z", "1"},
         {"Timestamp", "W"},
         {{"Error in line 7 reading dated on or before 2018-12-12 00:00:00:2018-12-12 00:00:00", true}}},
        {{"x", "1"},
         {"Timestamp", "V"},
         {{"Error in line 7 datetime column invalid data:x", true}, {missing_value, false}}},
        {{"2019-03-05T07:04:09Z", "abc"},
         {"T", "W"},
         {{missing_timestamp, false}, {"Error in line 7 value is not integer:abc", true}}},
        {{"x", "1"}, {"T", "V"}, {{missing_timestamp, false}, {missing_value, false}}},
    };
    for (const auto& c : cases) {
        // Each case has exactly two cells and two header names, so the indexes exist.
        SCOPED_TRACE(c.header[0] + "," + c.header[1] + " " + c.cells[0] + "," + c.cells[1]);
        auto reading = fixture.read<CHARGE_UNIT>(c.cells, c.header);
        EXPECT_EQ(reading->reasons(), c.expected);
        // There is one warning for each reason, whatever its flag.
        EXPECT_EQ(reading->warnings().size(), c.expected.size());
    }
}

TEST(ReadingFromCsvLineTest, AConverterAloneTurnsTheCellIntoTheValue) {
    CSV_LINE_FIXTURE fixture;
    test::LOG_CAPTURE log;
    // The converter takes kilowatts: 1.5 gives 1500 W, and 0.0004 is 0.4 W and ends as 0. 1e16 kW
    // would be 1e19 W, more than a signed 64-bit integer can hold, so it is refused.
    const struct {
        const char* cell;
        const char* watts;  // "" when refused
    } cases[] = {{"1.5", "1500"}, {"-1.5", "1500"}, {"0.0004", "0"}, {"x", ""}, {"--1", ""}, {"1e16", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto reading = fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z", c.cell}, {"Timestamp", "W"},
                                                 meter_format, csv_kw_watt_value);
        EXPECT_EQ(reading->is_valid() ? reading->value().out() : "", c.watts);
    }
    // The sign is dropped with a log message only. Without the converter a charge cell of -1.5
    // would count as negative, so the kind's own rules are not applied on top.
    EXPECT_TRUE(
        log.has("(WATT):make_from_kw_string: given value is negative, transforming it but strange:-1.5"));
}

TEST(ReadingFromCsvLineTest, TheRowMustHaveTheHeadersShape) {
    CSV_LINE_FIXTURE fixture;
    // One cell against the default header of two names breaks a contract; unlike bad cell
    // contents, this gives no reading with warnings.
    EXPECT_EQ(test::violated_tag([&] { fixture.read<CHARGE_UNIT>({"2019-03-05T07:04:09Z"}); }),
              "valid_csv_line_and_header");
    // An empty row and an empty header agree in size, yet an empty header is refused by a
    // condition of its own.
    EXPECT_EQ(test::violated_tag([&] { fixture.read<CHARGE_UNIT>({}, {}); }), "not a_csv_header.is_empty");
}

}  // namespace
}  // namespace ewf
