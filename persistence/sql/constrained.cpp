/*
 * Renders a list of criteria as a WHERE clause, with a configurable text between them.
 */
#include "persistence/sql/constrained.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void CONSTRAINED::set_constraints_join_statement(const std::string& v) {
    constraints_join_statement_ = v;
    ensure(constraints_join_statement_ == v, "constraints_join_statement = v");
}

std::string CONSTRAINED::to_sql() const {
    std::string result;
    for (const CONSTRAINT_REF& criterion : constraints_) {
        result += "\n\t" + criterion->to_sql() + constraints_join_statement_;
    }
    // Each criterion was followed by the join text, so the last one is cut: "\n\ta AND \n\tb AND "
    // becomes "\n\ta AND \n\tb".
    if (result.ends_with(constraints_join_statement_)) {
        result.resize(result.size() - constraints_join_statement_.size());
    }
    // Added last, so that an empty list yields no WHERE at all.
    if (!result.empty()) result.insert(0, "\nWHERE ");
    ensure(!result.ends_with(constraints_join_statement_),
           "not result.ends_with (constraints_join_statement)");
    return result;
}

}  // namespace ewf
