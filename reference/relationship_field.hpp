#pragma once
// A relationship held as a field of its entity: made on first access, owned by the entity
// until `set_relationships` registers it. A field that is never registered (the inherited
// links of a distribution company) stays with the entity and never reaches JSON or SQL.
#include <cstdint>
#include <memory>

#include "persistence/relationships/relationship.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

template <typename Kind>
class RELATIONSHIP_FIELD {
  public:
    RELATIONSHIP_FIELD() = default;
    RELATIONSHIP_FIELD(const RELATIONSHIP_FIELD&) = delete;
    RELATIONSHIP_FIELD& operator=(const RELATIONSHIP_FIELD&) = delete;
    ~RELATIONSHIP_FIELD() {
        if (owns()) delete field();
    }

    // The relationship, made by `make` (returning std::unique_ptr<Kind>) the first time.
    template <typename Make>
    Kind& get(Make&& make) {
        if (field() == nullptr) hold(make().release(), true);
        return *field();
    }
    const Kind* existing() const { return field(); }

    // Hands the relationship to the entity's list; the field keeps pointing at it.
    RELATIONSHIP_REF release_for_registration() {
        require(owns(), "registered_once");
        Kind* relationship = field();
        hold(relationship, false);
        return RELATIONSHIP_REF(relationship);
    }

    // Forgets a registered relationship before the entity's list is made anew. One made but
    // not registered yet (asked for before an entity declared its relationships late) is kept,
    // and is the one the registration takes.
    void reset() {
        if (!owns()) hold(nullptr, false);
    }

  private:
    // One word: the relationship's address, its lowest bit set while the field owns it (a
    // reading holds two such fields, and an import holds hundreds of thousands of readings).
    Kind* field() const { return reinterpret_cast<Kind*>(bits_ & ~owned_bit); }
    bool owns() const { return (bits_ & owned_bit) != 0; }
    void hold(Kind* relationship, bool owned) {
        bits_ = reinterpret_cast<std::uintptr_t>(relationship) | (owned ? owned_bit : 0);
    }

    static constexpr std::uintptr_t owned_bit = 1;
    std::uintptr_t bits_ = 0;
};

}  // namespace ewf
