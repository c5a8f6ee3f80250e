/*
 * Builds the text of a SELECT statement from lists of clause items that callers fill beforehand.
 * Each clause has its own function returning its text, empty where an optional clause has no
 * items, and the full statement is their concatenation. Columns of related entities enter the
 * select list with prefixed aliases, which keeps them apart from other columns of the same name.
 */
#include "persistence/sql/composed_sql_query.hpp"

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/relationship.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

namespace {

// Each item after "\n\t", `separator` between items.
template <typename Items, typename Text>
std::string listed(const Items& items, std::string_view separator, Text text) {
    // The separator goes before each item but the first, so none trails: items a and b with ", "
    // give "\n\ta, \n\tb". No items give an empty text.
    std::string result;
    bool first = true;
    for (const auto& item : items) {
        if (!first) result += separator;
        first = false;
        result += "\n\t" + text(item);
    }
    return result;
}

}  // namespace

std::shared_ptr<COMPOSED_SQL_QUERY> COMPOSED_SQL_QUERY::make(ENTITY_REF a_base_entity) {
    // The constructor is protected, which rules out std::make_shared. The entity is passed as a
    // copy because the check on the next line still needs it.
    std::shared_ptr<COMPOSED_SQL_QUERY> result(new COMPOSED_SQL_QUERY(a_base_entity));
    result->ensure_made(a_base_entity);
    return result;
}

std::string COMPOSED_SQL_QUERY::select_clauses_to_sql() const {
    if (select_clauses_.empty()) return "SELECT * ";
    return "SELECT " +
           listed(select_clauses_, coma_clauses_sep, [](const std::string& item) { return item; });
}

std::string COMPOSED_SQL_QUERY::from_clauses_to_sql() const {
    // In PostgreSQL, ONLY keeps out the rows of tables that inherit from the named one.
    std::string result = "\nFROM ONLY ";
    if (from_clauses_.empty()) {
        result += base_entity()->table_name();
    } else {
        result += listed(from_clauses_, coma_clauses_sep, [](const std::string& item) { return item; });
    }
    // The listing leaves no trailing separator of its own, so this cuts one that the last item's
    // own text ends with. One separator is removed at most.
    if (result.ends_with(coma_clauses_sep)) result.resize(result.size() - coma_clauses_sep.size());
    ensure(!result.ends_with(coma_clauses_sep), "not Result.ends_with (Coma_clauses_sep)");
    return result;
}

std::string COMPOSED_SQL_QUERY::join_clauses_to_sql() const {
    // Joins follow each other without a comma, hence the empty separator.
    return listed(join_clauses_, "", [](const JOIN_REF& join) { return join->to_sql(); });
}

std::string COMPOSED_SQL_QUERY::order_clauses_to_sql() const {
    if (order_clauses().empty()) return "";
    return "\nORDER BY " + listed(order_clauses(), coma_clauses_sep,
                                  [](const ORDER_CLAUSE_REF& item) { return item->to_sql(); });
}

std::string COMPOSED_SQL_QUERY::to_sql() const {
    // SQL fixes this order of clauses. The criteria call is qualified because this override hides
    // the inherited function, and an unqualified call would recurse without end.
    return select_clauses_to_sql() + from_clauses_to_sql() + join_clauses_to_sql() + CONSTRAINED::to_sql() +
           order_clauses_to_sql() + limit_to_sql();
}

void COMPOSED_SQL_QUERY::add_api_exportable_fields_to_select(const std::string& table,
                                                             const std::string& prefix,
                                                             const RELATIONSHIP& relationship) {
    ENTITY_REF secondary = relationship.secondary_prototype();
    // A null prototype fails this check too, since the cast of a null pointer is null.
    require(dynamic_cast<const PK_DB_ENTITY*>(secondary.get()) != nullptr,
            "attached {PK_DB_ENTITY} a_rest_req_relationship");
    auto exportable = dynamic_cast<const API_EXPORTABLE_ENTITY*>(secondary.get());
    // A type that exports nothing by design is skipped with a debug entry, and the select list
    // stays as it was.
    if (exportable == nullptr) {
        logger().write_debug([&] {
            return "add_api_exportable_fields_to_select-> Not adding relationship because not exportable or "
                   "doesn't "
                   "have a pk:" +
                   relationship.class_for_logger();
        });
        return;
    }
    // An empty field list only earns a warning; the loop below then adds nothing.
    if (exportable->api_exported_fields().empty()) {
        logger().write_warning("query_from_relationships: beware, no exported field were found for " +
                               secondary->class_for_logger());
    }
    for (const std::string& field : exportable->api_exported_fields()) {
        // With table "t1", prefix "p" and field "name" the item is "t1.name AS p_name".
        select_clauses_.push_back(table + "." + field + " AS " + prefix + "_" + field);
    }
}

}  // namespace ewf
