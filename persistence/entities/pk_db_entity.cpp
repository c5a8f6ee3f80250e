/*
 * Gives an entity a 64-bit key and derives its state from it: key 0 may be inserted, a key above 0
 * may be updated. The key joins the inherited columns in the mapping, bound to its setter, so code
 * that walks the mapping can write it too.
 */
#include "persistence/entities/pk_db_entity.hpp"

#include "persistence/values/randomizer.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

void PK_DB_ENTITY::set_primary_key(std::int64_t value) {
    primary_key_ = value;
    ensure(primary_key_ == value, "primary_key = v");
}

void PK_DB_ENTITY::check_not_both_valid() const {
    invariant(!(valid_for_insert() && valid_for_update()), "not_both_valid");
}

FIELDS_MAPPING PK_DB_ENTITY::fields_mapping() const {
    FIELDS_MAPPING mapping = DB_ENTITY::fields_mapping();
    mapping.add(std::string(primary_key_field_name), *this, &PK_DB_ENTITY::set_primary_key, primary_key_);
    return mapping;
}

void PK_DB_ENTITY::set_from_db_service(const RESULT_ROW_SOURCE& source) {
    const RESULT_ROW* row = source.current_row();
    DB_ENTITY::set_from_db_service(source);
    ensure(source.current_row() == row, "cursor_not_moved");
    ensure(primary_key_ >= 0 || has_error(), "valid_last_error");
    // Stricter than the line above: a row that leaves the key at 0 without recording an error
    // fails here.
    ensure(has_error() || primary_key_ > 0, "valid_last_error");
    check_not_both_valid();
}

void PK_DB_ENTITY::set_random_for_update() {
    const std::int64_t old_primary_key = primary_key_;
    for (const DB_FIELD& field : fields_mapping()) {
        // The key is passed over because it identifies the stored row. With key 0 the
        // valid_for_update check below fails, so a positive key must be set beforehand.
        if (field.db_field_name() == primary_key_field_name) continue;
        field.call_setter(RANDOMIZER().random_from_any_to_any(field.value_to_set()));
    }
    ensure([this] { return valid_for_update(); }, "valid_for_update");
    ensure(primary_key_ == old_primary_key, "pk_unchanged");
}

// The inherited version checks "valid_for_insert" before the key is reset, after the update it
// dispatches to has checked "valid_for_update": under this type's rules one of the two fails.
void PK_DB_ENTITY::set_random_for_insert() {
    DB_ENTITY::set_random_for_insert();
    set_primary_key(0);
    ensure([this] { return valid_for_insert(); }, "valid_for_insert");
    ensure(primary_key_ == 0, "primary_key = 0");
}

}  // namespace ewf
