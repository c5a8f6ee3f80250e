/*
 * Creates single-table queries and writes their text: the select on the entity's table, the
 * inherited criteria, then the limit. Criteria and limit may change between calls, as to_sql reads
 * them afresh.
 */
#include "persistence/sql/sql_query.hpp"

#include <algorithm>

#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<SQL_QUERY> SQL_QUERY::make(ENTITY_REF a_base_entity) {
    std::shared_ptr<SQL_QUERY> result(new SQL_QUERY(a_base_entity));
    result->ensure_made(a_base_entity);
    return result;
}

std::shared_ptr<SQL_QUERY> SQL_QUERY::make_with_constraint(ENTITY_REF a_base_entity,
                                                           CONSTRAINT_REF a_constraint) {
    std::shared_ptr<SQL_QUERY> result = make(std::move(a_base_entity));
    result->add_constraint(a_constraint);
    ensure(std::ranges::find(result->constraints(), a_constraint) != result->constraints().end(),
           "constraints.has (a_constraint)");
    return result;
}

void SQL_QUERY::ensure_made(const ENTITY_REF& a_base_entity) const {
    ensure(base_entity() == a_base_entity, "base_entity = a_base_entity");
}

void SQL_QUERY::add_constraint(CONSTRAINT_REF a_constraint) {
    require(a_constraint != nullptr, "attached a_constraint");
    // Unlike order items of a request, a criterion is not looked up first, so adding it twice
    // pushes it twice.
    constraints().push_back(a_constraint);
    ensure(std::ranges::find(constraints(), a_constraint) != constraints().end(),
           "constraints.has (a_constraint)");
}

void SQL_QUERY::set_limit(std::int32_t v) {
    limit_ = v;
    ensure(limit_ == v, "limit = v");
}

std::string SQL_QUERY::limit_to_sql() const {
    // The initial 0 therefore means all rows; 25 gives "\nLIMIT 25".
    if (limit_ <= 0) return "";
    return "\nLIMIT " + std::to_string(limit_);
}

// ONLY keeps out rows of tables that inherit from this one. CONSTRAINED::to_sql needs its
// qualifier, as a plain to_sql would call this method again.
std::string SQL_QUERY::to_sql() const {
    // Order items are not written here: only composed queries order their rows.
    return "SELECT * \nFROM ONLY " + base_entity()->table_name() + CONSTRAINED::to_sql() + limit_to_sql();
}

}  // namespace ewf
