// The routed entity types of the service, in the order of their handlers and routes.
#include "app/routed_entity_type.hpp"
#include "reference/enumerate.hpp"
#include "reference/enumerate_db_service.hpp"

namespace ewf {

const std::vector<ROUTED_ENTITY_TYPE>& routed_entity_types() {
    static const std::vector<ROUTED_ENTITY_TYPE> types = {
        {&ENUMERATE::descriptor(), &make_enumerate_db_service},
    };
    return types;
}

}  // namespace ewf
