#pragma once
// The standard text form of a field value, as log lines and `out` show it.
#include <string>

#include "persistence/values/field_value.hpp"

namespace ewf {

std::string field_value_text(const FIELD_VALUE& value);

}  // namespace ewf
