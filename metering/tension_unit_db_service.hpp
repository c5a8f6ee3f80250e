#pragma once
// The database service of tension readings: the reading service with a creation of its own.
#include <memory>
#include <string_view>

#include "metering/measure_unit_db_service.hpp"
#include "metering/tension_unit.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class TENSION_UNIT_DB_SERVICE : public MEASURE_UNIT_DB_SERVICE {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<TENSION_UNIT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<TENSION_UNIT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "TENSION_UNIT_DB_SERVICE"; }

  protected:
    TENSION_UNIT_DB_SERVICE() : MEASURE_UNIT_DB_SERVICE(TENSION_UNIT::descriptor()) {}
    friend std::unique_ptr<TENSION_UNIT_DB_SERVICE> make_dedicated_db_service<TENSION_UNIT_DB_SERVICE>(
        DB_CONNECTION&);
};

}  // namespace ewf
