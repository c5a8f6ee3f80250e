#pragma once
// What one load asks for: its criteria, its order items and the relationships to load with it.
// The generic service turns it into a composed query.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/loggable.hpp"
#include "persistence/relationships/relationship.hpp"
#include "persistence/sql/constrained.hpp"
#include "persistence/sql/order_clause.hpp"

namespace ewf {

class DB_REQUEST : public LOGGABLE, public CONSTRAINED {
  public:
    // No criteria (joined by " AND "), no order items, no relationships.
    static std::shared_ptr<DB_REQUEST> default_create();

    std::string class_for_logger() const override { return "DB_REQUEST"; }

    // A set in insertion order: the same object is held once, equal texts twice.
    const std::vector<ORDER_CLAUSE_REF>& order_clauses() const { return order_clauses_; }
    // Precondition "attached a_order_clause"; nothing when the object is already held.
    void add_order_clause(ORDER_CLAUSE_REF a_order_clause);

    // The relationships to load with the rows; none until the first is added.
    bool has_relationships() const { return relationships_.has_value(); }
    const std::vector<RELATIONSHIP_REF>* relationships() const {
        return relationships_ ? &*relationships_ : nullptr;
    }
    // Precondition "a_relationship.loadable_from_resultset".
    void add_relationship(RELATIONSHIP_REF a_relationship);
    // A copy of the relationship, marked loadable; the one given is left unchanged.
    void add_relationship_loadable_from_resultset(const RELATIONSHIP& a_relationship);

  protected:
    DB_REQUEST() = default;

  private:
    std::vector<ORDER_CLAUSE_REF> order_clauses_;
    std::optional<std::vector<RELATIONSHIP_REF>> relationships_;
};

}  // namespace ewf
