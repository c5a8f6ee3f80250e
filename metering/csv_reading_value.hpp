#pragma once
// How each reading kind reads its value from a cell of a meter file, and what it says of a cell
// it cannot take. A value type never holds a negative amount, so a negative cell is refused
// like a text that is no number, instead of reaching the value's precondition.
#include <optional>
#include <string>
#include <string_view>

#include "persistence/values/ampere.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "persistence/values/volt.hpp"
#include "persistence/values/watt.hpp"

namespace ewf {

template <typename G>
struct CSV_READING_VALUE {
    std::optional<G> value;
    // Without a value: the warning text that follows the line number.
    std::string_view problem;

    static CSV_READING_VALUE taken(G v) { return {std::move(v), {}}; }
    static CSV_READING_VALUE refused(std::string_view why) { return {std::nullopt, why}; }
};

inline constexpr std::string_view not_integer_problem = " value is not integer:";
inline constexpr std::string_view not_real_problem = " value is not real:";
inline constexpr std::string_view negative_problem = " value is negative:";

// Whole watts: an integer, else a real truncated toward zero (so -0.7 gives 0 W).
CSV_READING_VALUE<WATT> csv_watt_value(const std::string& text);
// Kilowatts to whole watts (WATT.make_from_kw_string): a leading "-" is dropped with a logged
// warning; a text that is no real, or a figure no watt count holds, is refused.
CSV_READING_VALUE<WATT> csv_kw_watt_value(const std::string& text);
CSV_READING_VALUE<AMPERE> csv_ampere_value(const std::string& text);
CSV_READING_VALUE<VOLT> csv_volt_value(const std::string& text);
// Tested as a 32-bit real, kept as the 64-bit real the text reads as.
CSV_READING_VALUE<K_WATT_H> csv_k_watt_h_value(const std::string& text);

// The reading kind's own conversion, chosen by its value type.
template <typename G>
CSV_READING_VALUE<G> csv_reading_value(const std::string& text);
template <>
inline CSV_READING_VALUE<WATT> csv_reading_value<WATT>(const std::string& text) {
    return csv_watt_value(text);
}
template <>
inline CSV_READING_VALUE<AMPERE> csv_reading_value<AMPERE>(const std::string& text) {
    return csv_ampere_value(text);
}
template <>
inline CSV_READING_VALUE<VOLT> csv_reading_value<VOLT>(const std::string& text) {
    return csv_volt_value(text);
}
template <>
inline CSV_READING_VALUE<K_WATT_H> csv_reading_value<K_WATT_H>(const std::string& text) {
    return csv_k_watt_h_value(text);
}

}  // namespace ewf
