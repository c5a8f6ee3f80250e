#pragma once
// A relationship held as a field of its entity: made on first access, owned by the entity
// until `set_relationships` registers it. A field that is never registered (the inherited
// links of a distribution company) stays with the entity and never reaches JSON or SQL.
#include <memory>

#include "persistence/relationships/relationship.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

template <typename Kind>
class RELATIONSHIP_FIELD {
  public:
    // The relationship, made by `make` (returning std::unique_ptr<Kind>) the first time.
    template <typename Make>
    Kind& get(Make&& make) {
        if (field_ == nullptr) {
            owned_ = make();
            field_ = owned_.get();
        }
        return *field_;
    }
    const Kind* existing() const { return field_; }

    // Hands the relationship to the entity's list; the field keeps pointing at it.
    RELATIONSHIP_REF release_for_registration() {
        require(owned_ != nullptr, "registered_once");
        return std::move(owned_);
    }

    // Forgets a registered relationship before the entity's list is made anew. One made but
    // not registered yet (asked for before an entity declared its relationships late) is kept,
    // and is the one the registration takes.
    void reset() {
        if (owned_ == nullptr) field_ = nullptr;
    }

  private:
    std::unique_ptr<Kind> owned_;
    Kind* field_ = nullptr;
};

}  // namespace ewf
