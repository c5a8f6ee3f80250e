// The service routes its own entity types.
#include "app/routed_entity_type.hpp"

namespace ewf {

const std::vector<ROUTED_ENTITY_TYPE>& routed_entity_types() {
    return service_entity_types();
}

}  // namespace ewf
