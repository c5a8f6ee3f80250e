#pragma once
// A query assembled from select items, from items, joins, criteria, order items and a limit:
// the form of every load that joins related tables.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/sql/join.hpp"
#include "persistence/sql/sql_query.hpp"

namespace ewf {

class RELATIONSHIP;

class COMPOSED_SQL_QUERY : public SQL_QUERY {
  public:
    // Separator of select, from and order items.
    static constexpr std::string_view coma_clauses_sep = ", ";

    static std::shared_ptr<COMPOSED_SQL_QUERY> make(ENTITY_REF a_base_entity);

    std::string class_for_logger() const override { return "COMPOSED_SQL_QUERY"; }

    // Callers append items directly.
    const std::vector<std::string>& select_clauses() const { return select_clauses_; }
    std::vector<std::string>& select_clauses() { return select_clauses_; }
    const std::vector<std::string>& from_clauses() const { return from_clauses_; }
    std::vector<std::string>& from_clauses() { return from_clauses_; }
    const std::vector<JOIN_REF>& join_clauses() const { return join_clauses_; }
    std::vector<JOIN_REF>& join_clauses() { return join_clauses_; }

    // One "T.F AS P_F" item per column that the relationship's secondary type exports.
    void add_api_exportable_fields_to_select(const std::string& table, const std::string& prefix,
                                             const RELATIONSHIP& relationship);

    // "SELECT " and "* ", or each item after "\n\t" with ", " between items.
    std::string select_clauses_to_sql() const;
    // "\nFROM ONLY " and the base table, or each from item after "\n\t" with ", " between items.
    std::string from_clauses_to_sql() const;
    // Each join after "\n\t".
    std::string join_clauses_to_sql() const;
    // Empty, or "\nORDER BY " and each item after "\n\t" with ", " between items.
    std::string order_clauses_to_sql() const;

    std::string to_sql() const override;

  protected:
    explicit COMPOSED_SQL_QUERY(ENTITY_REF a_base_entity) : SQL_QUERY(std::move(a_base_entity)) {}

  private:
    std::vector<std::string> select_clauses_;
    std::vector<std::string> from_clauses_;
    std::vector<JOIN_REF> join_clauses_;
};

}  // namespace ewf
