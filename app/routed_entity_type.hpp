#pragma once
// The entity types that the API serves, in the order of their routes, each with the
// dedicated service it gets (none: a plain service made by its handler).
#include <vector>

#include "persistence/entities/entity_type.hpp"
#include "persistence/services/db_service.hpp"

namespace ewf {

struct ROUTED_ENTITY_TYPE {
    const ENTITY_TYPE* type;
    DB_SERVICE_REF (*make_dedicated_service)(DB_CONNECTION& connection) = nullptr;
};

// The service's entity types: the one place where a type is registered for routing.
const std::vector<ROUTED_ENTITY_TYPE>& service_entity_types();

// Compiled into each executable: the service's table above, or a test table in test builds.
const std::vector<ROUTED_ENTITY_TYPE>& routed_entity_types();

}  // namespace ewf
