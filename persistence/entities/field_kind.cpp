/*
 * Maps a field_kind to a fixed upper-case name through a switch with no default. The returned
 * views point at string literals, so they stay valid for the whole run and nobody has to own them.
 */
#include "persistence/entities/field_kind.hpp"

namespace ewf {

std::string_view field_kind_name(field_kind kind) {
    switch (kind) {
        case field_kind::integer_64:
            return "INTEGER_64";
        case field_kind::integer_32:
            return "INTEGER_32";
        case field_kind::text:
            return "STRING_8";
        case field_kind::wide_text:
            return "STRING_32";
        case field_kind::watt:
            return "WATT";
        case field_kind::volt:
            return "VOLT";
        case field_kind::ampere:
            return "AMPERE";
        case field_kind::k_watt_h:
            return "K_WATT_H";
        case field_kind::date_time:
            return "DATE_TIME";
        case field_kind::date:
            return "DATE";
        case field_kind::real_32:
            return "REAL_32";
        case field_kind::real_64:
            return "REAL_64";
        case field_kind::natural_64:
            return "NATURAL_64";
        case field_kind::rut:
            return "RUT";
    }
    // Each enumerator returns above, so this is reached by a number cast to field_kind that
    // matches none.
    return "UNKNOWN";
}

}  // namespace ewf
