/*
 * Turns values of the database access library into entity field values, with one visitor overload
 * per kind of value, and reads a row's columns through that conversion.
 */
#include "persistence/services/odbc_result_row.hpp"

namespace ewf {

FIELD_VALUE field_value_from_odbc(const ODBC_VALUE& value) {
    struct convert {
        // A boolean becomes a 32-bit integer: true gives 1, false gives 0.
        FIELD_VALUE operator()(bool v) const { return std::int32_t{v ? 1 : 0}; }
        FIELD_VALUE operator()(std::int32_t v) const { return v; }
        FIELD_VALUE operator()(std::int64_t v) const { return v; }
        FIELD_VALUE operator()(float v) const { return v; }
        FIELD_VALUE operator()(double v) const { return v; }
        FIELD_VALUE operator()(const ODBC_TEXT& v) const { return WIDE_TEXT{v.text}; }
        FIELD_VALUE operator()(const DATE& v) const { return v; }
        FIELD_VALUE operator()(const DATE_TIME& v) const { return v; }
    };
    return std::visit(convert{}, value);
}

std::optional<FIELD_VALUE> ODBC_RESULT_ROW::value(int position) const {
    const std::optional<ODBC_VALUE>& value = row_.value(position);
    // A column without a value stays empty; the conversion only receives values that are present.
    if (!value) return std::nullopt;
    return field_value_from_odbc(*value);
}

}  // namespace ewf
