/*
 * Builds an INSERT from the entity's current state each time to_sql is called. Two parallel lists,
 * column names and value literals, are filled first from the entity's own fields and then from its
 * many-to-one relationships. They are joined into the statement, and the conflict clause follows
 * when an action has been set.
 */
#include "persistence/sql/sql_insert.hpp"

#include <algorithm>
#include <cctype>

#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {

// Ignores case. The casts matter because tolower is undefined for negative char values.
bool is_primary_key_field_name(std::string_view name) {
    return std::ranges::equal(name, PK_DB_ENTITY::primary_key_field_name, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Separators go between items only: "a", "b" give "a, b", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) result += separator;
        result += items[i];
    }
    return result;
}

}  // namespace

std::shared_ptr<SQL_INSERT> SQL_INSERT::make(ENTITY_REF a_base_entity) {
    std::shared_ptr<SQL_INSERT> result(new SQL_INSERT(a_base_entity));
    ensure(result->base_entity() == a_base_entity, "base_entity = a_base_entity");
    return result;
}

void SQL_INSERT::set_on_conflict_action(std::string_view v) {
    require(v == on_conflict_action_do_nothing || v == on_conflict_action_update,
            "v = On_conflict_action_do_nothing or v = On_conflict_action_update");
    on_conflict_action_ = std::string(v);
    ensure(on_conflict_action_ == v, "on_conflict_action = v");
}

std::string SQL_INSERT::to_sql() const {
    const DB_ENTITY& entity = *base_entity();
    std::vector<std::string> names;
    std::vector<std::string> values;
    const ZEM_TYPE_CONVERTER converter;
    for (const DB_FIELD& field : entity.fields_mapping()) {
        // Skipping before either push keeps names and values paired by position.
        if (list_has(entity.db_unstored_field_names(), field.db_field_name())) continue;
        names.push_back(field.db_field_name());
        // The key column is always left to its sequence.
        values.push_back(converter.from_value_to_db_field_string(
            field.value_to_set(), is_primary_key_field_name(field.db_field_name())));
    }
    // Extends the same two lists, so it must run before they are joined below.
    append_foreign_keys(entity, names, values);
    return "INSERT INTO " + entity.table_name() + "\n\t(" + joined(names, ", ") + ")" + "\nVALUES" + "\n\t(" +
           joined(values, ", ") + ")" + on_conflict_to_sql();
}

// The foreign-key columns of the many-to-one relationships, after the own columns.
void SQL_INSERT::append_foreign_keys(const DB_ENTITY& entity, std::vector<std::string>& names,
                                     std::vector<std::string>& values) {
    auto related = dynamic_cast<const RELATED_PK_DB_ENTITY*>(&entity);
    // An entity of another kind carries no relationships, so its own columns are the whole list.
    if (related == nullptr) return;
    for (const RELATIONSHIP_REF& relationship : related->relationships()) {
        auto many_to_one = dynamic_cast<const MANY_TO_ONE*>(relationship.get());
        // Checked before the pointer is used on the next line; only many-to-one relationships are
        // handled here.
        check(many_to_one != nullptr, "untreated_relationship_type");
        auto secondary = dynamic_cast<const PK_DB_ENTITY*>(many_to_one->secondary().get());
        // With no related entity, or one without a primary key, the column is left out of the
        // statement rather than written as NULL, so the database applies its default.
        if (secondary == nullptr) continue;
        auto role = dynamic_cast<const IDENTIFIABLE*>(relationship.get());
        // An identifiable relationship names its own foreign key, which takes precedence over the
        // general one.
        names.push_back(role != nullptr ? role->foreign_key() : relationship->secondary_foreign_key());
        // The key is read while the text is built, so the related entity must have received its
        // key by then.
        values.push_back(std::to_string(secondary->primary_key()));
    }
}

std::string SQL_INSERT::on_conflict_to_sql() const {
    if (!on_conflict_action_) return "";
    std::string result = "\nON CONFLICT ";
    // With no conflict fields the parentheses are left out too, giving "ON CONFLICT DO NOTHING",
    // which PostgreSQL applies to a conflict on any unique constraint.
    if (!confict_fields_list_.empty()) {
        std::vector<std::string> names;
        for (const DB_FIELD& field : confict_fields_list_) {
            if (!list_has(base_entity()->db_unstored_field_names(), field.db_field_name())) {
                names.push_back(field.db_field_name());
            }
        }
        result += "(" + joined(names, ", ") + ")";
    }
    return result + *on_conflict_action_;
}

}  // namespace ewf
