/*
 * Stores the entity that a statement is built on.
 */
#include "persistence/sql/sql_statement.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

SQL_STATEMENT::SQL_STATEMENT(ENTITY_REF a_base_entity) : base_entity_(std::move(a_base_entity)) {
    // Tests the member because the parameter has already been moved from.
    require(base_entity_ != nullptr, "attached a_base_entity");
}

}  // namespace ewf
