/*
 * Works out the energy of each day of a month from stored charge readings. The month's bounds are
 * moved by the time zone offsets, the charge service loads the readings between them, and a single
 * pass moves each reading back and groups it by day. The pass needs the readings in time order,
 * since a change of date closes a group. Groups hold plain pointers into the loaded list, so that
 * list must outlive them.
 */
#include "metering/energy_unit_db_service.hpp"

#include "base/zem_util.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "platform/core/contract.hpp"
#include "reference/db_constants.hpp"
#include "reference/enumerate_db_service.hpp"

namespace ewf {

namespace {
using DAY_READINGS = std::vector<const CHARGE_UNIT*>;

const std::string log_prefix = "items_monthly_energy_for_chart";

// The day of `readings` (one day's, in time order) as an energy reading of that day.
ENERGY_UNIT_REF day_energy(const DAY_READINGS& readings) {
    // The group must not be empty, as its first reading gives the day; the caller closes a group
    // only after adding a reading to it.
    check(K_WATT_H::items_same_day(readings), "{K_WATT_H}.items_same_day (l_items_for_average)");
    ENERGY_UNIT_REF energy = make_entity<ENERGY_UNIT>();
    energy->set_value(K_WATT_H::make_from_charge_units_average(readings));
    energy->set_date_time(DATE_TIME(readings.front()->date_time().date(), 0, 0, 1));
    return energy;
}
}  // namespace

std::vector<ENERGY_UNIT_REF> ENERGY_UNIT_DB_SERVICE::items_daily_summarized(
    const MEASURING_POINT& a_measuring_point, const DATE_TIME& a_date_time,
    const std::vector<DATE_OFFSET>& some_offsets) {
    std::vector<ENERGY_UNIT_REF> result;
    const DATE& day = a_date_time.date();
    const DATE_TIME first(DATE(day.year(), day.month(), 1), 0, 0, 1);
    const DATE_TIME last(DATE(day.year(), day.month(), day.days_in_month()), 23, 59, 59);
    // Each bound looks up its own offset, since the offset may change within the month. With an
    // offset of -60 minutes for 1 February, the start moves from 00:00:01 that day to 31 January
    // 23:00:01.
    const DATE_TIME start = first.add_minutes(ZEM_UTIL::timezone_offset_for_index(some_offsets, first));
    const DATE_TIME end = last.add_minutes(ZEM_UTIL::timezone_offset_for_index(some_offsets, last));
    const ZEM_ENVIRONMENT& registry = ZEM_ENVIRONMENT::app_instance();
    auto enumerates =
        dynamic_cast<ENUMERATE_DB_SERVICE*>(&registry.db_service_from_entity_type(ENUMERATE::descriptor()));
    auto charges = dynamic_cast<CHARGE_UNIT_DB_SERVICE*>(
        &registry.db_service_from_entity_type(CHARGE_UNIT::descriptor()));
    // A null here means that the service registered for the type is not of the expected class.
    if (enumerates == nullptr || charges == nullptr) return result;
    logger().write_information(log_prefix + "-> loading items for month " + std::to_string(day.month()) +
                               " now ");

    // The columns are listed before the load because the row step requires a non-empty list once
    // the mode is on.
    charges->specific_fields_to_load().emplace_back(CHARGE_UNIT::date_time_field_name);
    charges->specific_fields_to_load().emplace_back(CHARGE_UNIT::value_field_name);
    charges->set_execute_loads_specific_fields(true);
    auto neutral = FIELD_CONSTRAINT::make(
        charges->item_prototype()->table_name(), std::string(CHARGE_UNIT::an_index_id_field_name),
        CONSTRAINT::equal_operator,
        FIELD_VALUE(enumerates->enumerate_cash_from_name(DB_CONSTANTS::neutral())->primary_key()));
    const ENTITY_LIST& readings =
        *charges->items_from_date_time_interval(start, end, a_measuring_point, neutral, false);
    logger().write_information(log_prefix +
                               "-> items found for charge_units count:" + std::to_string(readings.size()));
    if (readings.empty()) return result;

    logger().write_information(log_prefix + "-> computing average now");
    DAY_READINGS day_readings;
    for (const ENTITY_REF& item : readings) {
        auto reading = dynamic_cast<CHARGE_UNIT*>(item.get());
        check(reading != nullptr, "not_happening");
        // This must come before the dates are compared, as it can move a reading to another day.
        // The sign is the reverse of the one used for the bounds: with an offset of -60, a reading
        // stored at 31 January 23:30 counts as 1 February 00:30.
        reading->set_time_zone_offset(
            -ZEM_UTIL::timezone_offset_for_index(some_offsets, reading->date_time()));
        // Readings dated 1, 1 and 2 close the first group at the third reading, which then starts
        // the next group.
        if (!day_readings.empty() &&
            reading->date_time().date() != day_readings.front()->date_time().date()) {
            result.push_back(day_energy(day_readings));
            day_readings.clear();
        }
        day_readings.push_back(reading);
    }
    // No later reading closes the last day, so it is added here; its group holds at least one
    // reading because an empty load has already returned.
    result.push_back(day_energy(day_readings));
    logger().write_information(log_prefix + " Result count:" + std::to_string(result.size()));
    return result;
}

}  // namespace ewf
