#pragma once
#include <string>
#include <vector>

#include "persistence/relationships/relationship.hpp"

namespace ewf {

// Select items of the secondary type's exported columns, each "table.column AS alias_column",
// the key item first (listed again when the type exports "id" itself).
std::vector<std::string> api_select_clauses(const RELATIONSHIP& relationship);

}  // namespace ewf
