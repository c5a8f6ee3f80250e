/*
 * Gives a link its join table: the name, either set or derived, and the two inner joins leading
 * from the primary's table through the join table to the secondary's. The name is worked out on
 * first request, so the entity types must be set by then, and default_create forgets it.
 */
#include "persistence/relationships/join_relationship.hpp"

#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/interned_name.hpp"
#include "persistence/sql/inner_join.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

const std::string& JOIN_RELATIONSHIP::join_table_name() const {
    // From the descriptors: no prototype is made while entities are being made.
    if (join_table_name_ == nullptr)
        join_table_name_ = &interned_name(primary_type().table_name() + "_" + secondary_type().table_name());
    return *join_table_name_;
}

void JOIN_RELATIONSHIP::set_join_table_name(std::string name) {
    // The pointer goes to the interned copy, which outlives the argument.
    join_table_name_ = &interned_name(name);
    ensure(join_table_name_ != nullptr, "join_table_name = a_join_table_name");
}

void JOIN_RELATIONSHIP::check_join_table_name() const {
    // Asking for the name derives and stores the default when none was set, so this check also
    // fixes the name.
    invariant(!join_table_name().empty(), "join_table_name.count > 0");
}

std::vector<JOIN_REF> JOIN_RELATIONSHIP::to_joins() const {
    std::vector<JOIN_REF> joins;
    ENTITY_REF primary = primary_prototype();
    ENTITY_REF secondary = secondary_prototype();
    check(dynamic_cast<const PK_DB_ENTITY*>(primary.get()) != nullptr &&
              dynamic_cast<const PK_DB_ENTITY*>(secondary.get()) != nullptr,
          "should_not_happen");
    const std::string& join_table = join_table_name();
    const std::string key(PK_DB_ENTITY::primary_key_field_name);
    // For classes EVENT and PLACE with tables "event" and "place", event.id is matched to
    // event_place.event_id, then event_place.place_id to place.id. The second join reads the join
    // table, so it must come after the first.
    joins.push_back(INNER_JOIN::make_from_fields(join_table, std::nullopt, primary->table_name(), key,
                                                 join_table, primary_foreign_key()));
    joins.push_back(INNER_JOIN::make_from_fields(secondary->table_name(), std::nullopt, join_table,
                                                 secondary_foreign_key(), secondary->table_name(), key));
    return joins;
}

}  // namespace ewf
