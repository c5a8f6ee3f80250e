/*
 * Fills a request step by step: order items go into a vector that refuses an object already held,
 * relationships into a list created on demand. Both ways of adding a relationship end in
 * add_relationship, so its precondition covers copies as well.
 */
#include "persistence/sql/db_request.hpp"

#include <algorithm>

#include "persistence/relationships/entity_graph_copy.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<DB_REQUEST> DB_REQUEST::default_create() {
    return std::shared_ptr<DB_REQUEST>(new DB_REQUEST());
}

void DB_REQUEST::add_order_clause(ORDER_CLAUSE_REF a_order_clause) {
    require(a_order_clause != nullptr, "attached a_order_clause");
    if (std::ranges::find(order_clauses_, a_order_clause) == order_clauses_.end()) {
        order_clauses_.push_back(std::move(a_order_clause));
    }
}

void DB_REQUEST::add_relationship(RELATIONSHIP_REF a_relationship) {
    require(a_relationship->loadable_from_resultset(), "a_relationship.loadable_from_resultset");
    // Without this, the push below would dereference an empty optional on the first addition.
    if (!relationships_) relationships_.emplace();
    relationships_->push_back(std::move(a_relationship));
    ensure(relationships_.has_value(), "attached relationships as l_rel");
}

void DB_REQUEST::add_relationship_loadable_from_resultset(const RELATIONSHIP& a_relationship) {
    // A deep copy: later changes of the original's related entities do not reach the request.
    RELATIONSHIP_REF copy = ENTITY_GRAPH_COPY().copy(a_relationship);
    // Has to come before add_relationship, which requires the mark.
    copy->set_loadable_from_resultset(true);
    add_relationship(std::move(copy));
}

}  // namespace ewf
