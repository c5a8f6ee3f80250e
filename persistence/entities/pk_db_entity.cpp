#include "persistence/entities/pk_db_entity.hpp"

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
    ensure(has_error() || primary_key_ > 0, "valid_last_error");
    check_not_both_valid();
}

}  // namespace ewf
