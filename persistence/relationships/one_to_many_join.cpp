/*
 * Builds the criterion that narrows a query to the one primary this link holds.
 */
#include "persistence/relationships/one_to_many_join.hpp"

#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/sql/constraint.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<FIELD_CONSTRAINT> ONE_TO_MANY_JOIN::to_constraint() const {
    auto keyed = dynamic_cast<const PK_DB_ENTITY*>(primary());
    // A primary that is null fails here just like one without a key, since the cast gives null for
    // both.
    check(keyed != nullptr, "attached primary");
    return FIELD_CONSTRAINT::make(keyed->table_name(), std::string(PK_DB_ENTITY::primary_key_field_name),
                                  CONSTRAINT::equal_operator, keyed->primary_key());
}

}  // namespace ewf
