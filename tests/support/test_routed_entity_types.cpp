// The routed entity types of the service built for end-to-end tests: the test entity types.
#include "app/routed_entity_type.hpp"
#include "support/test_entities.hpp"

namespace ewf {

const std::vector<ROUTED_ENTITY_TYPE>& routed_entity_types() {
    static const std::vector<ROUTED_ENTITY_TYPE> types = {
        {&test::TEST_COMPANY::descriptor()}, {&test::TEST_BRANCH::descriptor()},
        {&test::TEST_ROLE::descriptor()},    {&test::TEST_TAG::descriptor()},
        {&test::TEST_NODE::descriptor()},    {&test::TEST_SAMPLE::descriptor()},
    };
    return types;
}

}  // namespace ewf
