#pragma once
// The kind of value a field's setter takes; the conversion of a loose value follows it.
#include <string_view>

namespace ewf {

enum class field_kind {
    integer_64,
    integer_32,
    text,
    wide_text,
    watt,
    volt,
    ampere,
    k_watt_h,
    date_time,
    date,
    real_32,
    real_64,
    natural_64,
    rut,
};

std::string_view field_kind_name(field_kind kind);

}  // namespace ewf
