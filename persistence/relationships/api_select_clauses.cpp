/*
 * Builds the select items under which a joined secondary's columns appear in a query. Both
 * relationship kinds forward to one free function, which takes the table name and exported fields
 * from prototypes of the secondary type and the aliases from the relationship. The items name the
 * table itself, so the query must have joined it under its own name.
 */
#include "persistence/relationships/api_select_clauses.hpp"

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/join_relationship.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

std::vector<std::string> api_select_clauses(const RELATIONSHIP& relationship) {
    std::vector<std::string> clauses;
    // The casts below give plain pointers into these prototypes, so both must live until the
    // clauses are built.
    ENTITY_REF exporting = relationship.secondary_prototype();
    ENTITY_REF keyed = relationship.secondary_prototype();
    auto exportable = dynamic_cast<const API_EXPORTABLE_ENTITY*>(exporting.get());
    check(exportable != nullptr && dynamic_cast<const PK_DB_ENTITY*>(keyed.get()) != nullptr,
          "secondary_must_be_exportable_and_not_null");
    // An empty export list only warns: the key item is still returned.
    if (exportable->api_exported_fields().empty()) {
        relationship.logger().write_warning(
            "query_from_relationships: beware, no exported field were found for " +
            exporting->class_for_logger());
    }
    const std::string table = keyed->table_name();
    const std::string key(PK_DB_ENTITY::primary_key_field_name);
    // For a secondary table "event" the key "id" gives "event.id AS event_join_id".
    clauses.push_back(table + "." + key + " AS " + relationship.secondary_join_as_field_name(key));
    for (const std::string& field : exportable->api_exported_fields()) {
        clauses.push_back(table + "." + field + " AS " + relationship.secondary_join_as_field_name(field));
    }
    return clauses;
}

std::vector<std::string> ONE_TO_MANY::to_api_select_clauses() const {
    return api_select_clauses(*this);
}

}  // namespace ewf

namespace ewf {
std::vector<std::string> JOIN_RELATIONSHIP::to_api_select_clauses() const {
    return api_select_clauses(*this);
}
}  // namespace ewf
