#pragma once
// A registry holding one service per routed entity type (its dedicated one where it has one), as
// a router set-up would; by default the test entity types.
#include <memory>
#include <vector>

#include "app/routed_entity_type.hpp"
#include "persistence/services/db_service.hpp"

namespace ewf::test {

class TEST_REGISTRY {
  public:
    explicit TEST_REGISTRY(DB_CONNECTION& connection,
                           const std::vector<ROUTED_ENTITY_TYPE>& types = routed_entity_types());
    ~TEST_REGISTRY();
    TEST_REGISTRY(const TEST_REGISTRY&) = delete;
    TEST_REGISTRY& operator=(const TEST_REGISTRY&) = delete;

    DB_SERVICE& service_of(const ENTITY_TYPE& type) const;

  private:
    std::vector<std::unique_ptr<DB_SERVICE>> services_;
};

}  // namespace ewf::test
