#pragma once
// Checks of an entity type's shape: its columns with their kinds, and its relationships in
// registration order.
#include <string>
#include <vector>

#include "persistence/entities/related_db_entity.hpp"

namespace ewf::test {

std::vector<std::string> column_names(const DB_ENTITY& entity);
std::vector<field_kind> column_kinds(const DB_ENTITY& entity);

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

// The entity's relationships are the given fields, in this order, of these kinds and links.
void expect_links(const RELATED_DB_ENTITY& entity, const std::vector<EXPECTED_LINK>& expected);

}  // namespace ewf::test
