#pragma once
#include "persistence/relationships/relationship.hpp"
#include "platform/json/json_value.hpp"

namespace ewf {

// The side that holds one secondary entity.
class TO_ONE : public virtual RELATIONSHIP {
  public:
    const ENTITY_REF& secondary() const { return secondary_; }
    void set_secondary(ENTITY_REF secondary) { secondary_ = std::move(secondary); }
    void create_default_secondary();
    // The secondary becomes a new entity of the secondary type read from the object.
    void set_secondary_from_json_obj(const JSON_VALUE& object);

    void default_create() override {
        RELATIONSHIP::default_create();
        secondary_.reset();
    }

  private:
    ENTITY_REF secondary_;
};

}  // namespace ewf
