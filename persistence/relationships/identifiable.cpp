/*
 * Stores a role's identifier and foreign-key column as pointers to interned names; both must be
 * non-empty, and both read as empty until set.
 */
#include "persistence/relationships/identifiable.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void IDENTIFIABLE::set_identification(std::string identifier, std::string foreign_key) {
    require(!identifier.empty(), "not an_identifier.is_empty");
    require(!foreign_key.empty(), "not a_fk.is_empty");
    identifier_ = &interned_name(identifier);
    foreign_key_ = &interned_name(foreign_key);
}

}  // namespace ewf
