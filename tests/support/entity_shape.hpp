#pragma once
// Expectations on the shape of an entity type: its columns, their kinds and its relationships
// in registration order.
#include <string>
#include <vector>

#include "persistence/entities/db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"

namespace ewf::test {

std::vector<std::string> column_names(const DB_ENTITY& entity);
std::vector<field_kind> column_kinds(const DB_ENTITY& entity);

// A new entity of a type: its table, columns and their kinds, the columns it exports to joins
// (none: not exportable), no error, not stored, and no column left out of rows, JSON or setters.
void expect_new_entity(const DB_ENTITY& entity, const std::string& table,
                       const std::vector<std::string>& columns, const std::vector<field_kind>& kinds,
                       const std::vector<std::string>& exported);

// The foreign-key column of a link: the identifiable link's own, else the one its kind implies.
std::string foreign_key_of(const RELATIONSHIP& relationship);

struct EXPECTED_LINK {
    RELATIONSHIP* field;  // the entity's relationship field
    std::string kind;
    const ENTITY_TYPE* secondary;
    bool required;
    std::string identifier;  // empty: not identifiable
    std::string foreign_key;
};

// The entity's relationships are the given fields, in this order, with these properties.
void expect_links(const RELATED_DB_ENTITY& entity, const std::vector<EXPECTED_LINK>& expected);

}  // namespace ewf::test
