/*
 * Keeps columns in the order they were added and searches them linearly. The pointer from find
 * leads into the vector, so a later add may invalidate it.
 */
#include "persistence/entities/fields_mapping.hpp"

#include <algorithm>

namespace ewf {

void FIELDS_MAPPING::add(DB_FIELD field) {
    bool present = std::any_of(fields_.begin(), fields_.end(),
                               [&](const DB_FIELD& existing) { return existing.is_same_as(field); });
    if (!present) fields_.push_back(std::move(field));
}

const DB_FIELD* FIELDS_MAPPING::find(std::string_view name) const {
    for (const DB_FIELD& field : fields_) {
        if (field.db_field_name() == name) return &field;
    }
    return nullptr;
}

}  // namespace ewf
