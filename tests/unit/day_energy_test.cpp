// The energy of one day from its charge readings (the monthly series' day energies), and charge
// readings made for a few columns of a row, whose relationships are declared when first asked for.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "metering/charge_unit.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

using test::violated_tag;

// Charge readings of "(hour, minute, watts)" on 5 March 2019, in that order.
std::vector<CHARGE_UNIT_REF> day_readings(const std::vector<std::tuple<int, int, int>>& rows, int day = 5) {
    std::vector<CHARGE_UNIT_REF> readings;
    for (const auto& [hour, minute, watts] : rows) {
        auto reading = make_from_date_time<CHARGE_UNIT>(DATE_TIME(2019, 3, day, hour, minute, 0));
        reading->set_value(WATT::make_from_integer_64(watts));
        readings.push_back(reading);
    }
    return readings;
}

TEST(DayEnergyTest, TheDaysEnergyIsTheSumOfTheMeanPowerOfEachHourWithReadings) {
    std::vector<std::tuple<int, int, int>> every_hour;
    for (int hour = 0; hour < 24; ++hour) every_hour.emplace_back(hour, 30, 1000);
    const struct {
        const char* label;
        std::vector<std::tuple<int, int, int>> rows;
        double kilowatt_hours;
    } cases[] = {
        {"1000 W in each hour", every_hour, 24},
        {"one hour at 1000 W", {{10, 0, 1000}, {10, 20, 1000}, {10, 40, 1000}}, 1},
        {"several readings in an hour count their mean once",
         {{0, 10, 1000}, {0, 20, 3000}, {1, 0, 500}},
         2.5},
        // An hour without readings adds nothing and the next hour keeps its own readings together.
        {"an hour without readings", {{0, 30, 1000}, {2, 15, 2000}, {2, 45, 4000}}, 4},
        {"hours far apart", {{3, 0, 1200}, {22, 0, 800}, {22, 30, 1200}}, 2.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(K_WATT_H::make_from_charge_units_average(day_readings(c.rows)).item(),
                         c.kilowatt_hours);
    }
}

TEST(DayEnergyTest, ReadingsOfOneDayOnly) {
    std::vector<CHARGE_UNIT_REF> two_days = day_readings({{23, 0, 1000}});
    two_days.push_back(day_readings({{0, 0, 1000}}, 6).front());
    EXPECT_TRUE(K_WATT_H::items_same_day(std::vector<CHARGE_UNIT_REF>{}));
    EXPECT_TRUE(K_WATT_H::items_same_day(day_readings({{1, 0, 1}, {23, 59, 1}})));
    EXPECT_FALSE(K_WATT_H::items_same_day(two_days));
    EXPECT_EQ(violated_tag([&] { K_WATT_H::make_from_charge_units_average(two_days); }),
              "some_items_same_day");
    EXPECT_EQ(violated_tag([] { K_WATT_H::make_from_charge_units_average(std::vector<CHARGE_UNIT_REF>{}); }),
              "not some_items.is_empty");
}

TEST(DayEnergyTest, AReadingMadeForColumnsDeclaresItsRelationshipsWhenAskedFor) {
    auto reading = make_entity_for_columns<CHARGE_UNIT>();
    EXPECT_EQ(reading->primary_key(), 0);
    // A relationship asked for first is the one the declarations register, with its secondary.
    reading->measuring_point_relationship().set_secondary(make_entity_with_key<MEASURING_POINT>(7));
    ASSERT_EQ(reading->relationships().size(), 3u);
    EXPECT_EQ(reading->relationships()[0].get(), &reading->measuring_point_relationship());
    EXPECT_EQ(reading->relationships()[1].get(), &reading->an_index_relationship());
    EXPECT_EQ(reading->relationships()[2].get(), &reading->charge_template_relationship());
    EXPECT_EQ(reading->api_exported_fields(),
              (std::vector<std::string>{"id", "name", "value", "timestamp", "an_index"}));
    reading->set_date_time(DATE_TIME(2019, 3, 5, 1, 0, 0));
    EXPECT_EQ(reading->to_json_string(), R"({"id":0,"name":"","value":"0","timestamp":"2019-03-05 01:00:00",)"
                                         R"("measuring_point":{"id":7,"name":"","comment":""}})");
}

}  // namespace
}  // namespace ewf
