/*
 * Derives an entity type's names on first use and caches them in its shape. Class and table names
 * come from the descriptor alone, while column names need an instance, whose fields_mapping() is
 * read once and stands for the whole type. An entity whose mapped columns varied between instances
 * would break this.
 */
#include "persistence/entities/entity_type.hpp"

#include <optional>

#include "base/zem_util.hpp"
#include "persistence/entities/db_entity.hpp"

namespace ewf {

struct ENTITY_TYPE_SHAPE {
    std::string class_name_lowercase;
    std::string table_name;
    // Unset until the first request, which tells a type not yet asked from one that maps no
    // columns.
    std::optional<std::vector<std::string>> field_names;
    std::vector<std::string> key_field_names;
};

ENTITY_TYPE_SHAPE& ENTITY_TYPE::known_shape() const {
    if (!shape) {
        auto known = std::make_shared<ENTITY_TYPE_SHAPE>();
        known->class_name_lowercase = ZEM_UTIL::class_name_lowercase(type.class_name);
        known->table_name =
            table_name_override.empty() ? known->class_name_lowercase : std::string(table_name_override);
        shape = std::move(known);
    }
    return *shape;
}

const std::string& ENTITY_TYPE::class_name_lowercase() const {
    return known_shape().class_name_lowercase;
}

const std::string& ENTITY_TYPE::table_name() const {
    return known_shape().table_name;
}

const std::vector<std::string>& ENTITY_TYPE::field_names(const DB_ENTITY& instance) const {
    ENTITY_TYPE_SHAPE& known = known_shape();
    if (!known.field_names) {
        std::vector<std::string> names;
        for (const DB_FIELD& field : instance.fields_mapping()) names.push_back(field.db_field_name());
        for (const std::string& name : names) {
            // A plain suffix test: "device_id" counts as a key, "id" does not, as it lacks the
            // underscore.
            if (name.ends_with("_id")) known.key_field_names.push_back(name);
        }
        known.field_names = std::move(names);
    }
    return *known.field_names;
}

const std::vector<std::string>& ENTITY_TYPE::key_field_names(const DB_ENTITY& instance) const {
    // Called for its effect: the key names are filled in along with the column names.
    field_names(instance);
    return known_shape().key_field_names;
}

}  // namespace ewf
