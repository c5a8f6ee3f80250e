/*
 * A one-to-many link whose key pairs sit in a join table, with one primary and a list of
 * secondaries. The ONE_TO_MANY parent holds the entities, the JOIN_RELATIONSHIP parent supplies
 * the table name and the joins.
 */
#pragma once
#include "persistence/relationships/join_relationship.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/sql/field_constraint.hpp"

namespace ewf {

class ONE_TO_MANY_JOIN : public ONE_TO_MANY, public JOIN_RELATIONSHIP {
  public:
    std::string_view kind_name() const override { return "ONE_TO_MANY_JOIN"; }
    void default_create() override {
        ONE_TO_MANY::default_create();
        JOIN_RELATIONSHIP::default_create();
    }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new ONE_TO_MANY_JOIN(*this)); }
    // Both parents declare this function, so without an override a call on this class would be
    // ambiguous; both versions build the same items.
    std::vector<std::string> to_api_select_clauses() const override {
        return ONE_TO_MANY::to_api_select_clauses();
    }

    // The criterion on the key of the relationship's own primary.
    std::shared_ptr<FIELD_CONSTRAINT> to_constraint() const;

    void make(DB_ENTITY* primary, bool secondary_required) {
        ONE_TO::make(primary, secondary_required);
        // With no name given, the check derives one, such as "event_place" for tables "event" and
        // "place".
        check_join_table_name();
    }
    void make_from_join_table_name(DB_ENTITY* primary, bool secondary_required, std::string join_table) {
        ONE_TO::make(primary, secondary_required);
        // Set after make, which clears the stored name; an empty name then fails the check.
        set_join_table_name(std::move(join_table));
        check_join_table_name();
    }
};

}  // namespace ewf
