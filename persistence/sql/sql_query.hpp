#pragma once
// "SELECT * " on the base entity's table, with its criteria and an optional limit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persistence/sql/constrained.hpp"
#include "persistence/sql/order_clause.hpp"
#include "persistence/sql/sql_statement.hpp"

namespace ewf {

class SQL_QUERY : public SQL_STATEMENT, public CONSTRAINED {
  public:
    static std::shared_ptr<SQL_QUERY> make(ENTITY_REF a_base_entity);
    static std::shared_ptr<SQL_QUERY> make_with_constraint(ENTITY_REF a_base_entity,
                                                           CONSTRAINT_REF a_constraint);

    std::string class_for_logger() const override { return "SQL_QUERY"; }

    // Written by composed queries only; callers append directly.
    const std::vector<ORDER_CLAUSE_REF>& order_clauses() const { return order_clauses_; }
    std::vector<ORDER_CLAUSE_REF>& order_clauses() { return order_clauses_; }
    // 0 or less: no limit.
    std::int32_t limit() const { return limit_; }

    // Precondition "attached a_constraint".
    void add_constraint(CONSTRAINT_REF a_constraint);
    void set_limit(std::int32_t v);

    // "\nLIMIT " and the limit, or empty.
    std::string limit_to_sql() const;

    std::string to_sql() const override;

  protected:
    explicit SQL_QUERY(ENTITY_REF a_base_entity) : SQL_STATEMENT(std::move(a_base_entity)) {}

    // The postcondition of every query's `make`.
    void ensure_made(const ENTITY_REF& a_base_entity) const;

  private:
    std::vector<ORDER_CLAUSE_REF> order_clauses_;
    std::int32_t limit_ = 0;
};

}  // namespace ewf
