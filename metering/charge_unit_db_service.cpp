/*
 * Turns each row of a load into a charge reading. With the field-subset mode off, the base service
 * does the work; with it on, a reading is built from the listed columns alone and appended to the
 * item list. Rows are passed over in that mode while the service holds an error.
 */
#include "metering/charge_unit_db_service.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void CHARGE_UNIT_DB_SERVICE::execute() {
    if (!execute_loads_specific_fields_) {
        DB_SERVICE::execute();
    } else if (!has_error()) {
        impl_execute_load_specific_fields();
    }
}

void CHARGE_UNIT_DB_SERVICE::impl_execute_load_specific_fields() {
    require(execute_loads_specific_fields_, "execute_loads_specific_fields");
    require(!specific_fields_to_load_.empty(), "not specific_fields_to_load.is_empty");
    require(!has_error(), "not has_error");
    require(!is_multirow_resultset(), "not is_multirow_resultset");
    CHARGE_UNIT_REF reading = make_entity_for_columns<CHARGE_UNIT>();
    if (reading->has_error()) {
        logger().write_error(
            "impl_execute_load_specific_fields-> error during execute of DB_Service, could not create item "
            "from db service");
        // The service takes over the reading's error, which makes execute pass over the rows that
        // follow.
        set_last_error_from_fallible(*reading);
        return;
    }
    for (const std::string& name : specific_fields_to_load_) {
        std::optional<FIELD_VALUE> value = data_from_column_name(name);
        // A listed column that the row lacks is logged and skipped; the reading is still added,
        // with that field as it was created.
        if (!value) {
            logger().write_error("impl_execute_load_specific_fields->requested field:" + name +
                                 " not found into resultset");
            continue;
        }
        reading->call_setter_from_db_field_name(name, *value);
    }
    items_list()->push_back(reading);
    // The count is taken after the append, so it is at least 1 here and progress is logged at
    // 1000, 2000 and so on.
    if (items().size() % 1000 == 0) {
        logger().write_information("impl_execute_load_specific_fields->Adding new item to collection (" +
                                   std::to_string(items().size()) + "):" + reading->out());
    }
}

}  // namespace ewf
