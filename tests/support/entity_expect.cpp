/*
 * Compares an entity's columns and relationships with what a test lists. Columns come from the
 * field mapping and keep its order, while links are matched by position and then property by
 * property.
 */
#include "support/entity_expect.hpp"

#include <gtest/gtest.h>

#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/one_to_many.hpp"

namespace ewf::test {

std::vector<std::string> column_names(const DB_ENTITY& entity) {
    std::vector<std::string> result;
    for (const DB_FIELD& field : entity.fields_mapping()) result.push_back(field.db_field_name());
    return result;
}

std::vector<field_kind> column_kinds(const DB_ENTITY& entity) {
    std::vector<field_kind> result;
    for (const DB_FIELD& field : entity.fields_mapping()) result.push_back(field.setter_argument_type());
    return result;
}

// The identifiable test comes first, so such a link gives its own key even if it is also
// one-to-many. Otherwise one-to-many uses the primary type's key name, and other kinds use the
// secondary's.
std::string foreign_key_of(const RELATIONSHIP& relationship) {
    if (auto identifiable = dynamic_cast<const IDENTIFIABLE*>(&relationship))
        return identifiable->foreign_key();
    if (dynamic_cast<const ONE_TO_MANY*>(&relationship)) return relationship.primary_foreign_key();
    return relationship.secondary_foreign_key();
}

void expect_links(const RELATED_DB_ENTITY& entity, const std::vector<EXPECTED_LINK>& expected) {
    // A size mismatch returns from this function at once, which keeps the indexing below within
    // both lists; the calling test itself goes on.
    ASSERT_EQ(entity.relationships().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RELATIONSHIP& link = *entity.relationships()[i];
        EXPECT_EQ(&link, expected[i].field);  // registered in this order, the field itself
        EXPECT_EQ(link.kind_name(), expected[i].kind);
        EXPECT_EQ(&link.primary_type(), &entity.entity_type());
        EXPECT_EQ(&link.secondary_type(), expected[i].secondary);
        EXPECT_EQ(link.secondary_required(), expected[i].required);
        auto identifiable = dynamic_cast<const IDENTIFIABLE*>(&link);
        // A link that is not identifiable counts as having an empty identifier, which is what its
        // expected entry must hold.
        EXPECT_EQ(identifiable ? identifiable->identifier() : "", expected[i].identifier);
        EXPECT_EQ(foreign_key_of(link), expected[i].foreign_key);
    }
}

}  // namespace ewf::test
