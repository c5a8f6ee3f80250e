#pragma once
// The database service of charge readings. In its field-subset mode a load builds each charge
// reading from a few named columns of the row only (the month of charge readings of the
// energy series).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metering/charge_unit.hpp"
#include "metering/measure_unit_db_service.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class CHARGE_UNIT_DB_SERVICE : public MEASURE_UNIT_DB_SERVICE {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<CHARGE_UNIT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<CHARGE_UNIT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "CHARGE_UNIT_DB_SERVICE"; }

    // The columns read from each row while the mode is on, in order; callers append to it.
    std::vector<std::string>& specific_fields_to_load() { return specific_fields_to_load_; }
    bool execute_loads_specific_fields() const { return execute_loads_specific_fields_; }
    void set_execute_loads_specific_fields(bool v) {
        execute_loads_specific_fields_ = v;
        ensure(execute_loads_specific_fields_ == v, "execute_loads_specific_fields = v");
    }

    // Row callback of every load: in the field-subset mode one charge reading from the listed
    // columns of the row (none while the service holds an error), else the generic reading.
    void execute() override;
    // Preconditions "execute_loads_specific_fields", "not specific_fields_to_load.is_empty",
    // "not has_error", "not is_multirow_resultset".
    void impl_execute_load_specific_fields();

  protected:
    CHARGE_UNIT_DB_SERVICE() : MEASURE_UNIT_DB_SERVICE(CHARGE_UNIT::descriptor()) {}
    friend std::unique_ptr<CHARGE_UNIT_DB_SERVICE> make_dedicated_db_service<CHARGE_UNIT_DB_SERVICE>(
        DB_CONNECTION&);

  private:
    std::vector<std::string> specific_fields_to_load_;
    bool execute_loads_specific_fields_ = false;
};

}  // namespace ewf
