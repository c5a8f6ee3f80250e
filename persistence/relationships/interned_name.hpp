#pragma once
// Names that many relationship objects hold (join tables, identifiers, foreign-key columns) are
// kept once per process: each relationship holds a reference to its name, not a copy, so that
// entities made by the hundred thousand (readings of an import) stay small.
#include <string>
#include <string_view>

namespace ewf {

// The process's one copy of `name` (one thread per process).
const std::string& interned_name(std::string_view name);

}  // namespace ewf
