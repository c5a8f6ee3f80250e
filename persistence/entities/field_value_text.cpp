/*
 * Turns a FIELD_VALUE into text by visiting the variant with one overload per type; the numbers,
 * domain types and JSON each go to their own formatter.
 */
#include "persistence/entities/field_value_text.hpp"

#include "base/json_util.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/json/json_writer.hpp"

namespace ewf {

std::string field_value_text(const FIELD_VALUE& value) {
    // The parameters name exact types, so a stored number picks its own overload instead of being
    // converted to another width or sign first.
    struct text_of {
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        // Widening a float to double is exact, so the formatter receives the stored value
        // unchanged.
        std::string operator()(float v) const { return real_text_g(static_cast<double>(v)); }
        std::string operator()(double v) const { return real_text_17g(v); }
        // Text is returned as it is, without quotes or escapes.
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const WIDE_TEXT& v) const { return v.text; }
        std::string operator()(const RUT& v) const { return v.to_string_8(); }
        std::string operator()(const DATE& v) const { return JSON_UTIL().date_to_api_export(v); }
        std::string operator()(const DATE_TIME& v) const { return JSON_UTIL().date_time_to_api_export(v); }
        std::string operator()(const WATT& v) const { return v.out(); }
        std::string operator()(const K_WATT_H& v) const { return v.out(); }
        std::string operator()(const VOLT& v) const { return v.out(); }
        std::string operator()(const AMPERE& v) const { return v.out(); }
        std::string operator()(const JSON_VALUE& v) const { return to_json_text(v); }
    };
    return std::visit(text_of{}, value);
}

}  // namespace ewf
