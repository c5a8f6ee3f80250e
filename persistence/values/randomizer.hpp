#pragma once
// Random field values of the kind of a given value.
#include "persistence/values/field_value.hpp"

namespace ewf {

class RANDOMIZER {
  public:
    // Texts, dates, date-times and watts; any other kind fails the check "unimplemented".
    FIELD_VALUE random_from_any_to_any(const FIELD_VALUE& value) const;
};

}  // namespace ewf
