#pragma once
// The database service of energy readings: its only callable feature is "selected". It also
// works out the day energies of a month that the monthly energy series answers.
#include <memory>
#include <string_view>
#include <vector>

#include "base/date_offset.hpp"

#include "metering/energy_unit.hpp"
#include "metering/measure_unit_db_service.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class ENERGY_UNIT_DB_SERVICE : public MEASURE_UNIT_DB_SERVICE {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<ENERGY_UNIT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<ENERGY_UNIT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "ENERGY_UNIT_DB_SERVICE"; }

    // The energy of each day of the month of `a_date_time` (its calendar date) that has charge
    // readings of the index "Neutral" for `a_measuring_point`, in day order: energy readings
    // never stored, valued in kilowatt-hours and stamped with their day at 00:00:01. The month
    // is read from its first day at 00:00:01 to its last day at 23:59:59, each bound moved by
    // plus the offset of its own day; each reading is moved by minus the offset of its stored
    // day and counts in the day and hour it then falls in. None when the registry lacks the
    // enumerate or charge reading service.
    std::vector<ENERGY_UNIT_REF> items_daily_summarized(const MEASURING_POINT& a_measuring_point,
                                                        const DATE_TIME& a_date_time,
                                                        const std::vector<DATE_OFFSET>& some_offsets);

  protected:
    ENERGY_UNIT_DB_SERVICE() : MEASURE_UNIT_DB_SERVICE(ENERGY_UNIT::descriptor()) {}
    friend std::unique_ptr<ENERGY_UNIT_DB_SERVICE> make_dedicated_db_service<ENERGY_UNIT_DB_SERVICE>(
        DB_CONNECTION&);

    void set_callable_features() override {
        SELECTABLE_SERVICE::set_callable_features();
        ensure(!callable_features().empty(), "callable_features_created");
    }
};

}  // namespace ewf
