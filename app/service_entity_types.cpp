// The entity types that the service routes, in the order of their handlers and routes.
#include "app/routed_entity_type.hpp"
#include "metering/charge_template.hpp"
#include "metering/charge_template_db_service.hpp"
#include "metering/charge_unit.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "metering/current_unit.hpp"
#include "metering/current_unit_db_service.hpp"
#include "metering/energy_unit.hpp"
#include "metering/energy_unit_db_service.hpp"
#include "metering/measuring_point.hpp"
#include "metering/measuring_point_db_service.hpp"
#include "metering/tension_unit.hpp"
#include "metering/tension_unit_db_service.hpp"
#include "reference/branch.hpp"
#include "reference/company.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/customer_invoice.hpp"
#include "reference/customer_invoice_db_service.hpp"
#include "reference/distribution_company.hpp"
#include "reference/electricity_invoice.hpp"
#include "reference/electricity_rate.hpp"
#include "reference/enumerate.hpp"
#include "reference/enumerate_db_service.hpp"
#include "reference/uf.hpp"
#include "reference/zem_event.hpp"
#include "reference/zem_event_db_service.hpp"

namespace ewf {

namespace {
// The router set-up's maker of a type's dedicated service.
template <typename Service>
DB_SERVICE_REF dedicated(DB_CONNECTION& connection) {
    // Each instantiation is a plain function with the signature of `make_dedicated_service`, so
    // its address fits in the table. Nothing is made until the router set-up calls it with the
    // request's connection, and each call goes through the service's own `make`.
    return Service::make(connection);
}
}  // namespace

// A null maker sends the router set-up to `ZEM_HANDLER::make`; any other is called first and its
// service goes to `ZEM_HANDLER::make_from_db_service`. So COMPANY gets a plain service, while
// MEASURING_POINT gets a MEASURING_POINT_DB_SERVICE.
const std::vector<ROUTED_ENTITY_TYPE>& service_entity_types() {
    // Built on the first call and kept until the process ends, so each request walks the same
    // table through the returned reference. The rows hold addresses of descriptors, not copies, so
    // a descriptor must live as long as the table.
    static const std::vector<ROUTED_ENTITY_TYPE> types = {
        {&COMPANY::descriptor(), nullptr},
        {&BRANCH::descriptor(), nullptr},
        {&CONSUMPTION_SECTOR::descriptor(), nullptr},
        {&MEASURING_POINT::descriptor(), &dedicated<MEASURING_POINT_DB_SERVICE>},
        {&DISTRIBUTION_COMPANY::descriptor(), nullptr},
        {&ELECTRICITY_RATE::descriptor(), nullptr},
        {&ENUMERATE::descriptor(), &dedicated<ENUMERATE_DB_SERVICE>},
        {&ELECTRICITY_INVOICE::descriptor(), nullptr},
        {&CHARGE_TEMPLATE::descriptor(), &dedicated<CHARGE_TEMPLATE_DB_SERVICE>},
        {&UF::descriptor(), nullptr},
        {&CUSTOMER_INVOICE::descriptor(), &dedicated<CUSTOMER_INVOICE_DB_SERVICE>},
        {&CHARGE_UNIT::descriptor(), &dedicated<CHARGE_UNIT_DB_SERVICE>},
        {&TENSION_UNIT::descriptor(), &dedicated<TENSION_UNIT_DB_SERVICE>},
        {&CURRENT_UNIT::descriptor(), &dedicated<CURRENT_UNIT_DB_SERVICE>},
        {&ENERGY_UNIT::descriptor(), &dedicated<ENERGY_UNIT_DB_SERVICE>},
        {&ZEM_EVENT::descriptor(), &dedicated<ZEM_EVENT_DB_SERVICE>},
    };
    return types;
}

}  // namespace ewf
