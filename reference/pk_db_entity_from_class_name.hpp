#pragma once
// The keyed record that an event links by class name and key, made with that key and
// nothing loaded. Only measuring points and branches can be named.
#include <cstdint>
#include <string_view>

#include "persistence/entities/db_entity.hpp"

namespace ewf {

// Letter case of the name is ignored. Another name fails the check "not_implemented_case";
// a key below 0 the precondition "valid_primary_key".
ENTITY_REF pk_db_entity_from_class_name(std::string_view a_class_name, std::int64_t a_pk);

}  // namespace ewf
