/*
 * Checks that a criterion's operator is one of the accepted constants.
 */
#include "persistence/sql/constraint.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void CONSTRAINT::check_invariant() const {
    invariant(valid_operator(operator_value_), "valid_operator (operator)");
}

}  // namespace ewf
