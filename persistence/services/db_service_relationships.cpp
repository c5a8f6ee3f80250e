// Loads whose rows also carry the related entities of a request's relationships.
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/identifiable_one_to_one.hpp"
#include "persistence/relationships/join_relationship.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/left_join.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);
}  // namespace

// Takes over the request's constraints and order clauses, then lets set_query_from_relationships
// add the joins.
std::shared_ptr<COMPOSED_SQL_QUERY> DB_SERVICE::query_from_relationships(const DB_REQUEST& request) {
    require(request.has_relationships(), "a_db_req.has_relationships");
    set_is_multirow_resultset(false);
    auto query = COMPOSED_SQL_QUERY::make(item_prototype_ref());
    for (const CONSTRAINT_REF& constraint : request.constraints()) query->add_constraint(constraint);
    for (const ORDER_CLAUSE_REF& order : request.order_clauses()) query->order_clauses().push_back(order);
    if (const auto* relationships = request.relationships())
        set_query_from_relationships(*query, *relationships);
    return query;
}

// Each relationship with a keyed secondary adds its joins and its exported columns, in list order.
// The related table is joined under an alias, so it can appear more than once, or be the entity's
// own table, without confusion.
void DB_SERVICE::set_query_from_relationships(COMPOSED_SQL_QUERY& query,
                                              const std::vector<RELATIONSHIP_REF>& relationships) const {
    bool own_columns_selected = false;
    for (const RELATIONSHIP_REF& relationship : relationships) {
        ENTITY_REF primary = relationship->primary_prototype();
        ENTITY_REF secondary = relationship->secondary_prototype();
        // The joins below end on the secondary's primary key, so a type without one cannot be
        // joined and is skipped.
        if (dynamic_cast<const PK_DB_ENTITY*>(secondary.get()) == nullptr) continue;
        // Added once however many relationships follow; a second time would return the entity's
        // own columns twice.
        if (!own_columns_selected) {
            query.select_clauses().push_back(primary->table_name() + ".*");
            own_columns_selected = true;
        }
        const std::string primary_table = primary->table_name();
        const std::string secondary_table = secondary->table_name();
        // Tested before the plain kinds, because a role has its own foreign key and needs its own
        // alias. With the join alias person, the roles seller and buyer become person_seller and
        // person_buyer, two joins of one table.
        if (auto role = dynamic_cast<const IDENTIFIABLE*>(relationship.get())) {
            const std::string alias = relationship->secondary_join_alias() + "_" + role->identifier();
            if (dynamic_cast<const IDENTIFIABLE_ONE_TO_ONE*>(relationship.get())) {
                // An inner join: an entity whose foreign key finds no row drops out of the result.
                query.join_clauses().push_back(INNER_JOIN::make_from_fields(
                    secondary_table, alias, primary_table, role->foreign_key(), alias, key_column));
            } else if (dynamic_cast<const IDENTIFIABLE_MANY_TO_ONE*>(relationship.get())) {
                // A missing or dangling role still returns the entity, with NULL related columns.
                query.join_clauses().push_back(LEFT_JOIN::make_from_fields(
                    secondary_table, alias, primary_table, role->foreign_key(), alias, key_column));
            } else {
                check(false, "untreated_relationship_type");
            }
            query.add_api_exportable_fields_to_select(alias, role->identifier(), *relationship);
            continue;
        }
        const std::string alias = relationship->secondary_join_alias();
        // Either side of a join-table link: the join table first, then the related table.
        if (auto join = dynamic_cast<const JOIN_RELATIONSHIP*>(relationship.get())) {
            const std::string& join_table = join->join_table_name();
            // The entity's key is matched to the join table, then the join table's other foreign
            // key to the related table. The second join refers to the join table, so it has to
            // come second. An entity with three links comes back as three rows.
            query.join_clauses().push_back(INNER_JOIN::make_from_fields(join_table, std::nullopt,
                                                                        primary_table, key_column, join_table,
                                                                        relationship->primary_foreign_key()));
            query.join_clauses().push_back(INNER_JOIN::make_from_fields(secondary_table, alias, join_table,
                                                                        relationship->secondary_foreign_key(),
                                                                        alias, key_column));
        } else if (dynamic_cast<const ONE_TO_ONE*>(relationship.get()) ||
                   dynamic_cast<const MANY_TO_ONE*>(relationship.get())) {
            // Here the foreign key is a column of the entity's own table, so one join is enough.
            query.join_clauses().push_back(INNER_JOIN::make_from_fields(secondary_table, alias, primary_table,
                                                                        relationship->secondary_foreign_key(),
                                                                        alias, key_column));
        } else {
            // A kind without a join rule must stop here, or the columns added below would refer to
            // an alias that was not joined.
            check(false, "relationship_not_identifiable");
        }
        query.add_api_exportable_fields_to_select(alias, alias, *relationship);
    }
}

void DB_SERVICE::load_with_relationships(const DB_REQUEST& request) {
    require(request.has_relationships(), "a_db_req.has_relationships");
    if (auto prototype = dynamic_cast<RELATED_DB_ENTITY*>(item_prototype_ref().get())) {
        // The prototype learns which relationships the rows will carry before the query is built
        // and run.
        prototype->set_relationship_loadable_from_resultset_list(*request.relationships());
    }
    execute_query(*query_from_relationships(request));
}

// Sends the same joined query but leaves the prototype's list of relationships untouched. The
// inner joins still apply, so entities without the related rows are left out here too.
void DB_SERVICE::load_without_relationships(const DB_REQUEST& request) {
    require(request.has_relationships(), "a_db_req.has_relationships");
    execute_query(*query_from_relationships(request));
}

}  // namespace ewf
