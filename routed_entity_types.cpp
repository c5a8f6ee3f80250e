// The routed entity types of the service, in the order of their handlers and routes.
#include "app/routed_entity_type.hpp"

namespace ewf {

const std::vector<ROUTED_ENTITY_TYPE>& routed_entity_types() {
    static const std::vector<ROUTED_ENTITY_TYPE> types = {};
    return types;
}

}  // namespace ewf
