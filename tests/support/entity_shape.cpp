/*
 * Checks a newly made entity and its relationships against expected values given by a test. The
 * column helpers turn the field mapping into plain lists, so that one comparison covers content,
 * order and count. Apart from the link count, checks are non-fatal, so one run reports several
 * mismatches.
 */
#include "support/entity_shape.hpp"

#include <gtest/gtest.h>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/one_to_many.hpp"

namespace ewf::test {

std::vector<std::string> column_names(const DB_ENTITY& entity) {
    std::vector<std::string> result;
    for (const DB_FIELD& field : entity.fields_mapping()) result.push_back(field.db_field_name());
    return result;
}

// Kinds come out in the same order as the names from column_names, so entry i of both lists
// describes the same field.
std::vector<field_kind> column_kinds(const DB_ENTITY& entity) {
    std::vector<field_kind> result;
    for (const DB_FIELD& field : entity.fields_mapping()) result.push_back(field.setter_argument_type());
    return result;
}

// Names and kinds are compared as two separate lists, so a caller must keep them in step: a column
// added to one needs its kind at the same position in the other.
void expect_new_entity(const DB_ENTITY& entity, const std::string& table,
                       const std::vector<std::string>& columns, const std::vector<field_kind>& kinds,
                       const std::vector<std::string>& exported) {
    EXPECT_EQ(entity.table_name(), table);
    EXPECT_EQ(column_names(entity), columns);
    EXPECT_EQ(column_kinds(entity), kinds);
    auto exportable = dynamic_cast<const API_EXPORTABLE_ENTITY*>(&entity);
    // An entity that is not exportable is treated as exporting an empty list, so an empty
    // expectation passes both for it and for an exportable one that lists no fields.
    EXPECT_EQ(exportable ? exportable->api_exported_fields() : std::vector<std::string>{}, exported);
    EXPECT_FALSE(entity.has_error());
    EXPECT_FALSE(entity.exists_in_db());
    EXPECT_TRUE(entity.json_unexported_field_names().empty());
    EXPECT_TRUE(entity.db_unstored_field_names().empty());
    EXPECT_TRUE(entity.invalid_field_names_for_setter().empty());
}

// Order matters: a link that is identifiable answers with its own key before its kind is looked
// at. Only then does one-to-many select the primary key name, with the secondary one for the rest.
std::string foreign_key_of(const RELATIONSHIP& relationship) {
    if (auto identifiable = dynamic_cast<const IDENTIFIABLE*>(&relationship))
        return identifiable->foreign_key();
    if (dynamic_cast<const ONE_TO_MANY*>(&relationship)) return relationship.primary_foreign_key();
    return relationship.secondary_foreign_key();
}

void expect_links(const RELATED_DB_ENTITY& entity, const std::vector<EXPECTED_LINK>& expected) {
    // This one is fatal because the loop indexes both lists with the same i; with three links and
    // two expectations, it returns before reading past the shorter list.
    ASSERT_EQ(entity.relationships().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RELATIONSHIP& link = *entity.relationships()[i];
        EXPECT_EQ(&link, expected[i].field);  // registered in this order, the field itself
        EXPECT_EQ(link.kind_name(), expected[i].kind);
        // Types are compared by address, so the link must refer to the same type object that the
        // entity returns, not to an equal one.
        EXPECT_EQ(&link.primary_type(), &entity.entity_type());
        EXPECT_EQ(&link.secondary_type(), expected[i].secondary);
        EXPECT_EQ(link.secondary_required(), expected[i].required);
        auto identifiable = dynamic_cast<const IDENTIFIABLE*>(&link);
        EXPECT_EQ(identifiable ? identifiable->identifier() : "", expected[i].identifier);
        EXPECT_EQ(foreign_key_of(link), expected[i].foreign_key);
    }
}

}  // namespace ewf::test
