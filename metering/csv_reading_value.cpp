/*
 * Converts the text of a cell to a typed value or to the problem that a warning can name. Each
 * conversion parses the text, tests that the target type can hold the figure, and only then builds
 * the value. A negative figure is refused, except for kilowatts, where a leading minus is dropped
 * instead.
 */
#include "metering/csv_reading_value.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "persistence/values/real_text.hpp"
#include "platform/core/whole_number.hpp"

namespace ewf {

namespace {

// A finite real that a 32-bit real holds.
std::optional<float> real_32_from_text(std::string_view text) {
    std::optional<double> read = real_from_text(text);
    // The range is tested on the 64-bit real, because casting a figure that a float cannot hold is
    // undefined; 1e39 is refused here.
    if (!read || !std::isfinite(*read) || std::fabs(*read) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*read);
}

// Whole watts from a real, truncated toward zero, when a 64-bit integer holds them.
std::optional<std::int64_t> truncated_watts(double watts) {
    // The limits are -2^63 and 2^63, both excluded. They are written as reals because the largest
    // 64-bit integer, 2^63 - 1, has no exact double and would round up to 2^63, which no longer
    // fits.
    if (!std::isfinite(watts) || watts <= -9.2233720368547758e18 || watts >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(watts);
}

template <typename Value>
CSV_READING_VALUE<Value> real_32_reading(const std::string& text) {
    std::optional<float> read = real_32_from_text(text);
    if (!read) return CSV_READING_VALUE<Value>::refused(not_real_problem);
    if (*read < 0) return CSV_READING_VALUE<Value>::refused(negative_problem);
    return CSV_READING_VALUE<Value>::taken(Value::make_from_real(*read));
}

}  // namespace

CSV_READING_VALUE<WATT> csv_watt_value(const std::string& text) {
    // The integer parse comes first because it keeps every digit, while a double loses some above
    // 2^53. Text such as "12.9" fails it and is read as a real, giving 12.
    std::optional<std::int64_t> watts = whole_number<std::int64_t>(text);
    if (!watts) {
        std::optional<double> read = real_from_text(text);
        if (read) watts = truncated_watts(*read);
    }
    if (!watts) return CSV_READING_VALUE<WATT>::refused(not_integer_problem);
    if (*watts < 0) return CSV_READING_VALUE<WATT>::refused(negative_problem);
    return CSV_READING_VALUE<WATT>::taken(WATT::make_from_integer_64(*watts));
}

CSV_READING_VALUE<WATT> csv_kw_watt_value(const std::string& text) {
    std::string_view figure(text);
    // Only one minus is dropped: "--5" leaves "-5", which the sign test below refuses.
    if (!figure.empty() && figure.front() == '-') figure.remove_prefix(1);
    // The figure as make_from_kw_string computes it: a 32-bit real times 1000.
    std::optional<float> kilowatts = real_32_from_text(figure);
    // The product needs a test of its own: 1e17 kW is a fine 32-bit real, but its 1e20 W exceed a
    // 64-bit integer.
    if (!kilowatts || kilowatts < 0.0f || !truncated_watts(static_cast<double>(*kilowatts * 1000.0f)))
        return CSV_READING_VALUE<WATT>::refused(not_real_problem);
    // The conversion gets the whole text, minus included; the stripped figure served only the
    // tests above.
    std::string kw_text = text;
    return CSV_READING_VALUE<WATT>::taken(WATT::make_from_kw_string(kw_text));
}

CSV_READING_VALUE<AMPERE> csv_ampere_value(const std::string& text) {
    return real_32_reading<AMPERE>(text);
}

CSV_READING_VALUE<VOLT> csv_volt_value(const std::string& text) {
    return real_32_reading<VOLT>(text);
}

CSV_READING_VALUE<K_WATT_H> csv_k_watt_h_value(const std::string& text) {
    std::optional<float> tested = real_32_from_text(text);
    if (!tested) return CSV_READING_VALUE<K_WATT_H>::refused(not_real_problem);
    // Parsed again to keep the precision that the tested float lost: 0.1 as a float is about
    // 0.1000000015. The result can be dereferenced because the same text has just been read as a
    // real.
    const double kilowatt_hours = *real_from_text(text);
    if (kilowatt_hours < 0) return CSV_READING_VALUE<K_WATT_H>::refused(negative_problem);
    return CSV_READING_VALUE<K_WATT_H>::taken(K_WATT_H::make_from_real_64(kilowatt_hours));
}

}  // namespace ewf
