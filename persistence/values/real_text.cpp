/*
 * Writes reals as text and reads them back; the special values are spelled out first because
 * printf names them differently.
 */
#include "persistence/values/real_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ewf {

namespace {
std::string formatted(double value, const char* format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The longest "%.17g" text, such as "-1.7976931348623157e+308", has 24 characters, so the
    // buffer cannot cut one.
    char buffer[40];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}
}  // namespace

std::string real_text_g(double value) {
    return formatted(value, "%g");
}
std::string real_text_17g(double value) {
    return formatted(value, "%.17g");
}

std::optional<double> real_from_text(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comparing `ptr` with `end` refuses trailing characters: "12kW" gives none, not 12.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace ewf
