/*
 * Fills the process-wide environment with a service per given type and empties it at the end. The
 * registry owns the services and both its ends clear the shared environment, so two registries
 * must not overlap.
 */
#include "support/test_registry.hpp"

#include "persistence/services/zem_environment.hpp"

namespace ewf::test {

TEST_REGISTRY::TEST_REGISTRY(DB_CONNECTION& connection, const std::vector<ROUTED_ENTITY_TYPE>& types) {
    ZEM_ENVIRONMENT::app_instance().clear();
    for (const ROUTED_ENTITY_TYPE& routed : types) {
        services_.push_back(routed.make_dedicated_service != nullptr
                                ? routed.make_dedicated_service(connection)
                                : DB_SERVICE::make_service(*routed.type, connection));
        ZEM_ENVIRONMENT::app_instance().add_db_service(*services_.back());
    }
}

TEST_REGISTRY::~TEST_REGISTRY() {
    // Runs before services_ is destroyed, so the environment is emptied while the services still
    // exist.
    ZEM_ENVIRONMENT::app_instance().clear();
}

DB_SERVICE& TEST_REGISTRY::service_of(const ENTITY_TYPE& type) const {
    return ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(type);
}

}  // namespace ewf::test
