#pragma once
// Holder of the criteria of a WHERE clause (queries and load requests).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/sql/constraint.hpp"

namespace ewf {

using CONSTRAINT_REF = std::shared_ptr<CONSTRAINT>;

class CONSTRAINED {
  public:
    virtual ~CONSTRAINED() = default;

    // Callers append criteria directly.
    const std::vector<CONSTRAINT_REF>& constraints() const { return constraints_; }
    std::vector<CONSTRAINT_REF>& constraints() { return constraints_; }
    const std::string& constraints_join_statement() const { return constraints_join_statement_; }

    void set_constraints_join_statement(const std::string& v);

    // Empty without criteria; otherwise "\nWHERE " and each criterion after "\n\t", joined by
    // `constraints_join_statement`.
    std::string to_sql() const;

  protected:
    CONSTRAINED() = default;
    CONSTRAINED(const CONSTRAINED&) = default;
    CONSTRAINED& operator=(const CONSTRAINED&) = default;

  private:
    std::vector<CONSTRAINT_REF> constraints_;
    std::string constraints_join_statement_{CONSTRAINT::and_statement};
};

}  // namespace ewf
