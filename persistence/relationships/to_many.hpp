#pragma once
#include <memory>
#include <vector>

#include "persistence/relationships/relationship.hpp"

namespace ewf {

class DB_CONNECTION;
class DB_SERVICE;

using ENTITY_LIST = std::vector<ENTITY_REF>;

// The side that holds a list of secondary entities; a loaded list may be shared with the
// service that made it.
class TO_MANY : public virtual RELATIONSHIP {
  public:
    const ENTITY_LIST& secondaries() const { return *secondaries_; }
    void extend(ENTITY_REF secondary) { secondaries_->push_back(std::move(secondary)); }
    void set_secondaries(std::shared_ptr<ENTITY_LIST> other);
    const std::shared_ptr<ENTITY_LIST>& secondaries_list() const { return secondaries_; }

    // A new generic service of the secondary type on the connection, replacing any earlier one.
    void set_secondary_db_service(DB_CONNECTION& connection);
    DB_SERVICE* secondary_db_service() const { return secondary_db_service_.get(); }

    void default_create() override {
        RELATIONSHIP::default_create();
        secondaries_ = std::make_shared<ENTITY_LIST>();
        secondary_db_service_.reset();
    }

  protected:
    TO_MANY() = default;
    TO_MANY(const TO_MANY& other)
        : RELATIONSHIP(other),
          secondaries_(std::make_shared<ENTITY_LIST>(*other.secondaries_)),
          secondary_db_service_(other.secondary_db_service_) {}

  private:
    std::shared_ptr<ENTITY_LIST> secondaries_ = std::make_shared<ENTITY_LIST>();
    std::shared_ptr<DB_SERVICE> secondary_db_service_;
};

}  // namespace ewf
