#include "support/test_registry.hpp"

#include "persistence/services/zem_environment.hpp"
#include "support/test_entities.hpp"

namespace ewf::test {

TEST_REGISTRY::TEST_REGISTRY(DB_CONNECTION& connection) {
    ZEM_ENVIRONMENT::app_instance().clear();
    for (const ENTITY_TYPE* type :
         {&TEST_NODE::descriptor(), &TEST_SAMPLE::descriptor(), &TEST_ROLE::descriptor(),
          &TEST_COMPANY::descriptor(), &TEST_BRANCH::descriptor(), &TEST_TAG::descriptor()}) {
        services_.push_back(DB_SERVICE::make_service(*type, connection));
        ZEM_ENVIRONMENT::app_instance().add_db_service(*services_.back());
    }
}

TEST_REGISTRY::~TEST_REGISTRY() {
    ZEM_ENVIRONMENT::app_instance().clear();
}

DB_SERVICE& TEST_REGISTRY::service_of(const ENTITY_TYPE& type) const {
    return ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(type);
}

}  // namespace ewf::test
