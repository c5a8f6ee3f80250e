/*
 * Implements the sides that the relationship kinds are combined from: creation and primaries for
 * ONE_TO and MANY_TO, related entities for TO_ONE and TO_MANY. Creation runs in one order on both
 * primary sides: reset, primary, then the required flag.
 */
#include "persistence/relationships/many_to.hpp"
#include "persistence/relationships/one_to.hpp"
#include "persistence/relationships/to_many.hpp"
#include "persistence/relationships/to_one.hpp"
#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

void ONE_TO::make(DB_ENTITY* primary, bool secondary_required) {
    // A virtual call, so the whole kind is reset, including a join table name. It has to come
    // first, or it would wipe the primary and the flag set below.
    default_create();
    set_primary(primary);
    set_secondary_required(secondary_required);
    ensure(this->secondary_required() == secondary_required, "secondary_required = a_secondary_required");
}

std::vector<DB_ENTITY*> MANY_TO::primaries() const {
    // Built anew on each call, so changing the result does not change the link.
    std::vector<DB_ENTITY*> all;
    if (first_primary_ != nullptr) all.push_back(first_primary_);
    all.insert(all.end(), other_primaries_.items().begin(), other_primaries_.items().end());
    return all;
}

// Adding A, B and C puts A in first_primary_ and B and C in the list, so primaries() returns them
// in that order.
void MANY_TO::extend(DB_ENTITY* primary) {
    if (first_primary_ == nullptr) {
        first_primary_ = primary;
    } else {
        other_primaries_.items().push_back(primary);
    }
}

void MANY_TO::make(DB_ENTITY* primary, bool secondary_required) {
    default_create();
    // The reset has emptied first_primary_, so the declaring entity lands there and not in the
    // list.
    extend(primary);
    set_secondary_required(secondary_required);
    ensure(first_primary_ == primary, "primaries.first = a_primary");
    ensure(this->secondary_required() == secondary_required, "secondary_required = a_secondary_required");
}

void TO_ONE::create_default_secondary() {
    secondary_ = default_secondary();
    ensure(secondary_ != nullptr, "attached secondary");
}

void TO_ONE::set_secondary_from_json_obj(const JSON_VALUE& object) {
    // Filled before it replaces the current secondary, so if reading the object throws, the old
    // secondary stays.
    ENTITY_REF entity = secondary_type().make_default();
    entity->set_from_json_object(object);
    secondary_ = std::move(entity);
}

void TO_MANY::set_secondary_db_service(DB_CONNECTION& connection) {
    secondary_db_service_ = DB_SERVICE::make_service(secondary_type(), connection);
    ensure(secondary_db_service_ != nullptr, "attached secondary_db_service");
}

void TO_MANY::set_secondaries(std::shared_ptr<ENTITY_LIST> other) {
    // The list is shared with the caller, not copied: entities the caller adds later show up here
    // too. A null list fails the check below.
    secondaries_ = std::move(other);
    ensure(secondaries_ != nullptr, "secondaries = an_other");
}

}  // namespace ewf
