// The dedicated services of the metering types and of events: made on a connected connection
// only, named by their own class, with their feature tables and the state of their creation.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "metering/charge_template_db_service.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "metering/current_unit_db_service.hpp"
#include "metering/energy_unit_db_service.hpp"
#include "metering/measuring_point_db_service.hpp"
#include "metering/tension_unit_db_service.hpp"
#include "reference/zem_event_db_service.hpp"
#include "support/contract_expect.hpp"

namespace ewf {
namespace {

using names = std::vector<std::string>;

// The result is a reference to the application's own connection, which lets the test below compare
// addresses to see that a service uses this very object.
DB_CONNECTION& connection() {
    return APP_CONFIGURATION::app_instance().db_connection();
}

// Gives the static make of each service class one common signature, so that services of different
// types fit in one table of function pointers. It relies on the result of make converting to
// DB_SERVICE_REF.
template <typename Service>
DB_SERVICE_REF made(DB_CONNECTION& on) {
    return Service::make(on);
}

TEST(DedicatedServicesTest, EachIsMadeOnAConnectedConnectionAndNamedByItsClass) {
    const struct {
        DB_SERVICE_REF (*make)(DB_CONNECTION&);
        const char* class_name;
        const ENTITY_TYPE* type;
        // Compared as a whole vector with the names in the order callable_features() yields them,
        // so a feature that is added, missing or out of order fails the case.
        names features;
    } cases[] = {
        {&made<MEASURING_POINT_DB_SERVICE>,
         "MEASURING_POINT_DB_SERVICE",
         &MEASURING_POINT::descriptor(),
         {"import_from_abb_csv", "import_from_zem_csv_abb", "import_from_zem_csv_legrand_14668",
          "import_from_zem_csv_schneider_pm5500_csv", "items_from_date_time_average",
          "items_from_date_time_interval", "items_monthly_energy", "max_charge_for_id", "selected"}},
        {&made<CHARGE_TEMPLATE_DB_SERVICE>,
         "CHARGE_TEMPLATE_DB_SERVICE",
         &CHARGE_TEMPLATE::descriptor(),
         {"import_from_csv", "max_charge_for_id", "selected"}},
        {&made<CHARGE_UNIT_DB_SERVICE>, "CHARGE_UNIT_DB_SERVICE", &CHARGE_UNIT::descriptor(), {"selected"}},
        {&made<TENSION_UNIT_DB_SERVICE>,
         "TENSION_UNIT_DB_SERVICE",
         &TENSION_UNIT::descriptor(),
         {"selected"}},
        {&made<CURRENT_UNIT_DB_SERVICE>,
         "CURRENT_UNIT_DB_SERVICE",
         &CURRENT_UNIT::descriptor(),
         {"selected"}},
        {&made<ENERGY_UNIT_DB_SERVICE>, "ENERGY_UNIT_DB_SERVICE", &ENERGY_UNIT::descriptor(), {"selected"}},
        {&made<ZEM_EVENT_DB_SERVICE>,
         "ZEM_EVENT_DB_SERVICE",
         &ZEM_EVENT::descriptor(),
         {"get_events_from_class_and_id", "selected"}},
    };
    // Default-constructed and left unconnected for the whole loop, so one object can serve as the
    // refused connection in each case.
    DB_CONNECTION closed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.class_name);
        DB_SERVICE_REF service = c.make(connection());
        EXPECT_EQ(&service->db_connection(), &connection());
        EXPECT_EQ(service->service_class_name(), c.class_name);
        EXPECT_EQ(service->class_for_logger(), c.class_name);
        EXPECT_EQ(&service->entity_type(), c.type);
        // Descriptors are compared by address, which works as long as descriptor() returns the
        // same object at each call for a type.
        EXPECT_EQ(&service->item_prototype()->entity_type(), c.type);
        names features;
        for (const auto& [name, function] : service->callable_features()) features.push_back(name);
        EXPECT_EQ(features, c.features);
        EXPECT_TRUE(service->items_all_emtpy());
        EXPECT_FALSE(service->has_error());
        // Checked inside the loop because each class has its own make: the precondition has to
        // hold for a service of its type, not just for one of them.
        EXPECT_EQ(test::violated_tag([&] { c.make(closed); }), "valid_db_connection");
    }
}

TEST(DedicatedServicesTest, ImportStateAndFieldSubsetModeOfANewService) {
    // Before an import the header is absent (nullopt) rather than an empty text, and an absent
    // header does not count as valid. The header and start line indexes begin at 1, the current
    // line index at 0.
    auto points = MEASURING_POINT_DB_SERVICE::make(connection());
    EXPECT_EQ(points->csv_header(), std::nullopt);
    EXPECT_FALSE(points->csv_header_is_valid());
    EXPECT_EQ(points->date_time_format(), "");
    EXPECT_EQ(points->csv_header_line_index(), 1);
    EXPECT_EQ(points->csv_line_index(), 0);
    EXPECT_EQ(points->csv_start_line_index(), 1);

    auto charges = CHARGE_UNIT_DB_SERVICE::make(connection());
    EXPECT_TRUE(charges->specific_fields_to_load().empty());
    EXPECT_FALSE(charges->execute_loads_specific_fields());
    // The mode is a flag apart from the list of fields: it can be switched on while that list is
    // still empty.
    charges->set_execute_loads_specific_fields(true);
    EXPECT_TRUE(charges->execute_loads_specific_fields());
}

}  // namespace
}  // namespace ewf
