// The look-up of a reading service by the name of its reading type. An operation of every
// database service, defined here with the reading services, so that the persistence layer
// includes nothing of the metering layer above it.
#include <stdexcept>

#include "metering/measure_unit_db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

DB_SERVICE& DB_SERVICE::service_from_entity_name(const std::string& a_name) const {
    require(!a_name.empty(), "valid_param");
    for (const MEASURE_UNIT_DB_SERVICE::SERIES_READING_TYPE& reading :
         MEASURE_UNIT_DB_SERVICE::series_reading_types()) {
        if (a_name != reading.type->class_name_lowercase()) continue;
        DB_SERVICE& service = ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(*reading.type);
        if (reading.is_own_service(service)) return service;
    }
    check(false, "not_happening");
    throw std::logic_error("unreachable");
}

}  // namespace ewf
