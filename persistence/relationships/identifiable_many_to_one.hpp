/*
 * Adds a role and its own foreign-key column to a many-to-one link, so that links between the same
 * two types can be told apart by identifier.
 */
#pragma once
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"

namespace ewf {

class IDENTIFIABLE_MANY_TO_ONE : public MANY_TO_ONE, public IDENTIFIABLE {
  public:
    std::string_view kind_name() const override { return "IDENTIFIABLE_MANY_TO_ONE"; }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new IDENTIFIABLE_MANY_TO_ONE(*this)); }

    // The link is reset and given its primary first; that reset does not touch the two names,
    // which are set afterwards.
    void make_identifiable(DB_ENTITY* primary, bool secondary_required, std::string identifier,
                           std::string foreign_key) {
        MANY_TO::make(primary, secondary_required);
        set_identification(std::move(identifier), std::move(foreign_key));
    }
};

}  // namespace ewf
