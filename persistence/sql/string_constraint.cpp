/*
 * Makes a condition from ready SQL text and refuses an empty one; the check follows construction,
 * so the object is complete when it runs.
 */
#include "persistence/sql/string_constraint.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<STRING_CONSTRAINT> STRING_CONSTRAINT::make(std::string a_content) {
    std::shared_ptr<STRING_CONSTRAINT> result(new STRING_CONSTRAINT(std::move(a_content)));
    result->check_invariant();
    return result;
}

void STRING_CONSTRAINT::check_invariant() const {
    CONSTRAINT::check_invariant();
    invariant(!content_.empty(), "not content.is_empty");
}

}  // namespace ewf
