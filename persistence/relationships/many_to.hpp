#pragma once
#include <vector>

#include "platform/core/lazy_list.hpp"

#include "persistence/relationships/relationship.hpp"

namespace ewf {

// The side that holds a list of primaries, the declaring entity first (not owned).
class MANY_TO : public virtual RELATIONSHIP {
  public:
    std::vector<DB_ENTITY*> primaries() const;
    void extend(DB_ENTITY* primary);

    void default_create() override {
        RELATIONSHIP::default_create();
        first_primary_ = nullptr;
        other_primaries_.clear();
    }

    void make(DB_ENTITY* primary, bool secondary_required);

  private:
    // The declaring entity alone, almost always: held without a list of its own.
    DB_ENTITY* first_primary_ = nullptr;
    LAZY_LIST<DB_ENTITY*> other_primaries_;
};

}  // namespace ewf
