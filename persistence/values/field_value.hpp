#pragma once
// A value of one of the kinds an entity field, a result row or a request body can hold.
// Conversions dispatch on the alternative in their own rule order.
#include <cstdint>
#include <string>
#include <variant>

#include "persistence/values/ampere.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "persistence/values/rut.hpp"
#include "persistence/values/volt.hpp"
#include "persistence/values/watt.hpp"
#include "platform/json/json_value.hpp"
#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

// Text of the database's wide kind (text columns). Held as UTF-8 like every text here; the
// kind is kept because conversions treat it apart from plain text.
struct WIDE_TEXT {
    std::string text;
    friend bool operator==(const WIDE_TEXT&, const WIDE_TEXT&) = default;
};

using FIELD_VALUE = std::variant<std::int32_t, std::int64_t, std::uint64_t, float, double, std::string,
                                 WIDE_TEXT, DATE, DATE_TIME, WATT, K_WATT_H, VOLT, AMPERE, RUT, JSON_VALUE>;

}  // namespace ewf
