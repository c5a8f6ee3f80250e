#pragma once
#include <vector>

#include "persistence/relationships/relationship.hpp"

namespace ewf {

// The side that holds a list of primaries, the declaring entity first (not owned).
class MANY_TO : public virtual RELATIONSHIP {
  public:
    const std::vector<DB_ENTITY*>& primaries() const { return primaries_; }
    void extend(DB_ENTITY* primary) { primaries_.push_back(primary); }

    void default_create() override {
        RELATIONSHIP::default_create();
        primaries_.clear();
    }

    void make(DB_ENTITY* primary, bool secondary_required);

  private:
    std::vector<DB_ENTITY*> primaries_;
};

}  // namespace ewf
