#pragma once
#include "persistence/relationships/relationship.hpp"

namespace ewf {

// The side that holds one primary (the declaring entity, not owned).
class ONE_TO : public virtual RELATIONSHIP {
  public:
    DB_ENTITY* primary() const { return primary_; }
    void set_primary(DB_ENTITY* primary) { primary_ = primary; }

    void default_create() override {
        RELATIONSHIP::default_create();
        primary_ = nullptr;
    }

    // Creation: the declaring entity and whether it requires a secondary.
    void make(DB_ENTITY* primary, bool secondary_required);

  private:
    DB_ENTITY* primary_ = nullptr;
};

}  // namespace ewf
