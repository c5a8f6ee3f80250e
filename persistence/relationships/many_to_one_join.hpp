/*
 * A many-to-one link whose key pairs sit in a join table instead of a column of the primary's
 * table.
 */
#pragma once
#include "persistence/relationships/join_relationship.hpp"
#include "persistence/relationships/many_to_one.hpp"

namespace ewf {

class MANY_TO_ONE_JOIN : public MANY_TO_ONE, public JOIN_RELATIONSHIP {
  public:
    std::string_view kind_name() const override { return "MANY_TO_ONE_JOIN"; }
    void default_create() override {
        // RELATIONSHIP is a virtual base, so both calls reset the same flags; the second also
        // clears the join table name.
        MANY_TO_ONE::default_create();
        JOIN_RELATIONSHIP::default_create();
    }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new MANY_TO_ONE_JOIN(*this)); }

    void make(DB_ENTITY* primary, bool secondary_required) {
        MANY_TO::make(primary, secondary_required);
        check_join_table_name();
    }
    void make_from_join_table_name(DB_ENTITY* primary, bool secondary_required, std::string join_table) {
        MANY_TO::make(primary, secondary_required);
        // Must follow make, whose virtual default_create would clear the name again.
        set_join_table_name(std::move(join_table));
        check_join_table_name();
    }
};

}  // namespace ewf
