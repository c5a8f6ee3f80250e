#pragma once
// The database service of energy readings: its only callable feature is "selected".
#include <memory>
#include <string_view>

#include "metering/energy_unit.hpp"
#include "metering/measure_unit_db_service.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class ENERGY_UNIT_DB_SERVICE : public MEASURE_UNIT_DB_SERVICE<ENERGY_UNIT> {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<ENERGY_UNIT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<ENERGY_UNIT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "ENERGY_UNIT_DB_SERVICE"; }

  protected:
    ENERGY_UNIT_DB_SERVICE() = default;
    friend std::unique_ptr<ENERGY_UNIT_DB_SERVICE> make_dedicated_db_service<ENERGY_UNIT_DB_SERVICE>(
        DB_CONNECTION&);

    void set_callable_features() override {
        SELECTABLE_SERVICE::set_callable_features();
        ensure(!callable_features().empty(), "callable_features_created");
    }
};

}  // namespace ewf
