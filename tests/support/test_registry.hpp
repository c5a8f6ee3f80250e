#pragma once
// A registry holding one generic service per test entity type, as a router set-up would.
#include <memory>
#include <vector>

#include "persistence/services/db_service.hpp"

namespace ewf::test {

class TEST_REGISTRY {
  public:
    explicit TEST_REGISTRY(DB_CONNECTION& connection);
    ~TEST_REGISTRY();
    TEST_REGISTRY(const TEST_REGISTRY&) = delete;
    TEST_REGISTRY& operator=(const TEST_REGISTRY&) = delete;

    DB_SERVICE& service_of(const ENTITY_TYPE& type) const;

  private:
    std::vector<std::unique_ptr<DB_SERVICE>> services_;
};

}  // namespace ewf::test
