#pragma once
// Coerces loose values (row columns, JSON members, natives) to the kinds of entity fields,
// and writes values as SQL literals: the one place where values become SQL text. A JSON number
// or a text that the field's type cannot hold (beyond its range, not finite) fails the reading's
// precondition ("is_integer", "is_integer_64", "is_real") and so ends the request, nothing stored.
#include <cstdint>
#include <string>

#include "persistence/values/field_value.hpp"

namespace ewf {

class ZEM_TYPE_CONVERTER {
  public:
    std::int32_t force_as_integer_32(const FIELD_VALUE& value) const;
    std::int64_t force_as_integer_64(const FIELD_VALUE& value) const;
    std::uint64_t force_as_natural_64(const FIELD_VALUE& value) const;
    float force_as_real(const FIELD_VALUE& value) const;
    double force_as_real_64(const FIELD_VALUE& value) const;
    std::string force_as_string(const FIELD_VALUE& value) const;
    DATE_TIME force_as_date_time(const FIELD_VALUE& value) const;
    DATE force_as_date(const FIELD_VALUE& value) const;
    WATT force_as_watt(const FIELD_VALUE& value) const;
    K_WATT_H force_as_k_w_h(const FIELD_VALUE& value) const;
    VOLT force_as_volt(const FIELD_VALUE& value) const;
    AMPERE force_as_ampere(const FIELD_VALUE& value) const;

    // Through "%g", so the 32-bit 0.1 becomes the 64-bit 0.1.
    double real_32_to_real_64(float value) const;

    // The SQL literal of the value; "DEFAULT" when `is_default`.
    std::string from_value_to_db_field_string(const FIELD_VALUE& value, bool is_default = false) const;

    // 'text' with every single quote doubled; a NUL character is refused.
    static std::string quoted_sql_text(const std::string& text);
};

}  // namespace ewf
