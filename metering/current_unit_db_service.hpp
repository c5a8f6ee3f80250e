#pragma once
// The database service of current readings: the reading service with a creation of its own.
#include <memory>
#include <string_view>

#include "metering/current_unit.hpp"
#include "metering/measure_unit_db_service.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class CURRENT_UNIT_DB_SERVICE : public MEASURE_UNIT_DB_SERVICE {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<CURRENT_UNIT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<CURRENT_UNIT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "CURRENT_UNIT_DB_SERVICE"; }

  protected:
    CURRENT_UNIT_DB_SERVICE() : MEASURE_UNIT_DB_SERVICE(CURRENT_UNIT::descriptor()) {}
    friend std::unique_ptr<CURRENT_UNIT_DB_SERVICE> make_dedicated_db_service<CURRENT_UNIT_DB_SERVICE>(
        DB_CONNECTION&);
};

}  // namespace ewf
