/*
 * Converts a field value to the type the caller needs and writes field values as SQL literals.
 * Each basic conversion tries the kinds it accepts in turn and fails a check for the rest, so the
 * accepted kinds differ from method to method. The measured quantities reuse the number
 * conversions and leave it to their own creation to refuse negative amounts.
 * `from_value_to_db_field_string` goes the other way: it picks the literal's form by the kind
 * held, with numbers bare and texts and dates quoted.
 */
#include "persistence/values/zem_type_converter.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>

#include "base/json_util.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/whole_number.hpp"

namespace ewf {

namespace {

// A text that does not read as a number of the type, or reads as no finite one ("inf", "nan"),
// fails its reading's precondition.
template <typename Number>
Number number_from_text(const std::string& text, const char* tag) {
    const std::optional<Number> value = whole_number<Number>(text);
    bool finite = true;
    // `value` is tested first, so an absent number is not dereferenced. Integer types skip this,
    // having no infinities or NaN.
    if constexpr (std::is_floating_point_v<Number>) finite = value && std::isfinite(*value);
    require(value.has_value() && finite, tag);
    return *value;
}

// Gives the held JSON value if the member test passed in accepts it, otherwise null, so a caller
// can test the kind and name the value in one `if`.
const JSON_VALUE* json_of_kind(const FIELD_VALUE& value, bool (JSON_VALUE::*is_kind)() const) {
    const JSON_VALUE* json = std::get_if<JSON_VALUE>(&value);
    return json != nullptr && (json->*is_kind)() ? json : nullptr;
}
const JSON_VALUE* json_number(const FIELD_VALUE& value) {
    return json_of_kind(value, &JSON_VALUE::is_number);
}
const JSON_VALUE* json_string(const FIELD_VALUE& value) {
    return json_of_kind(value, &JSON_VALUE::is_string);
}

// Keeps the low half and drops the rest without failing: 2^32 + 5 gives 5, and 2^31 gives -2^31.
std::int32_t low_32_bits(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A number a client wrote is refused, like an invalid text, when the field's type cannot hold it;
// cutting or rounding it to infinity would store another value than the one sent.
std::int32_t json_integer_32(const JSON_VALUE& json) {
    const std::int64_t value = json.integer_64();
    // Compared while still in 64 bits; after the cast an excess could no longer be seen.
    require(value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max(),
            "is_integer");
    return static_cast<std::int32_t>(value);
}

float json_real_32(const JSON_VALUE& json) {
    // Any 64-bit integer lies within the range of a float, so no range check is needed, but digits
    // may be rounded: 16777217 becomes 16777216.
    if (json.is_integer_64()) return static_cast<float>(json.integer_64());
    const double value = json.real_64();
    // Refuses size, not loss of precision: 1e39 is above the largest float, about 3.4e38, and
    // fails, while 0.1 is rounded to the nearest float.
    require(std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max(), "is_real");
    return static_cast<float>(value);
}

void write_on_standard_output(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed at once, so the text does not wait in the buffer.
    std::fflush(stdout);
}

}  // namespace

std::int32_t ZEM_TYPE_CONVERTER::force_as_integer_32(const FIELD_VALUE& value) const {
    if (auto v = std::get_if<std::int32_t>(&value)) return *v;
    // A held 64-bit integer is cut to its low half, whereas a JSON number of the same size fails
    // "is_integer" on the next line.
    if (auto v = std::get_if<std::int64_t>(&value)) return low_32_bits(*v);
    if (auto json = json_number(value)) return json_integer_32(*json);
    if (auto json = json_string(value)) return number_from_text<std::int32_t>(json->decoded(), "is_integer");
    check(false, "couldnt_transform_type_to_result");
    return 0;
}

std::int64_t ZEM_TYPE_CONVERTER::force_as_integer_64(const FIELD_VALUE& value) const {
    if (auto v = std::get_if<std::int32_t>(&value)) return *v;
    if (auto v = std::get_if<std::int64_t>(&value)) return *v;
    if (auto json = json_number(value)) return json->integer_64();
    if (auto json = json_string(value))
        return number_from_text<std::int64_t>(json->decoded(), "is_integer_64");
    // Plain text is read as a number here but not in `force_as_integer_32`. `force_as_watt`
    // accepts it too, since it converts through this method.
    if (auto v = std::get_if<std::string>(&value)) return number_from_text<std::int64_t>(*v, "is_integer_64");
    check(false, "couldnt_transform_type_to_result");
    return 0;
}

std::uint64_t ZEM_TYPE_CONVERTER::force_as_natural_64(const FIELD_VALUE& value) const {
    if (auto v = std::get_if<std::int32_t>(&value)) {
        // A negative integer becomes 0; a bare cast would turn -5 into 2^64 - 5. The 64-bit case
        // below follows the same rule.
        std::uint64_t result = *v >= 0 ? static_cast<std::uint64_t>(*v) : 0;
        write_on_standard_output("\nforce_as_natural_64:" + std::to_string(*v) +
                                 " res:" + std::to_string(result));
        return result;
    }
    if (auto v = std::get_if<std::int64_t>(&value)) return *v >= 0 ? static_cast<std::uint64_t>(*v) : 0;
    if (auto json = json_number(value)) {
        check(json->is_integer_64(), "not_implemented");
        return static_cast<std::uint64_t>(json->integer_64());
    }
    check(false, "not_implemented_case");
    return 0;
}

float ZEM_TYPE_CONVERTER::force_as_real(const FIELD_VALUE& value) const {
    if (auto v = std::get_if<float>(&value)) return *v;
    if (auto v = std::get_if<double>(&value)) return static_cast<float>(*v);
    if (auto v = std::get_if<std::int32_t>(&value)) return static_cast<float>(*v);
    if (auto v = std::get_if<std::int64_t>(&value)) return static_cast<float>(*v);
    if (auto json = json_number(value)) return json_real_32(*json);
    // Only JSON text is read as a real; a plain or wide text falls through to the failing check.
    if (auto json = json_string(value)) return number_from_text<float>(json->decoded(), "is_real");
    check(false, "couldnt_transform_type_to_real");
    return 0;
}

double ZEM_TYPE_CONVERTER::force_as_real_64(const FIELD_VALUE& value) const {
    // Passing through 32 bits limits the precision even of a held double: 0.1 comes back as
    // 0.10000000149011612. `force_as_k_w_h` inherits this.
    return static_cast<double>(force_as_real(value));
}

std::string ZEM_TYPE_CONVERTER::force_as_string(const FIELD_VALUE& value) const {
    // A date-time gives an empty text instead of failing; a caller that needs its text must format
    // it itself.
    if (std::holds_alternative<DATE_TIME>(value)) return "";
    if (auto json = json_string(value)) return json->decoded();
    if (auto v = std::get_if<std::string>(&value)) return *v;
    // Wide text stays UTF-8: nothing is narrowed or replaced.
    if (auto v = std::get_if<WIDE_TEXT>(&value)) return v->text;
    if (auto v = std::get_if<RUT>(&value)) return v->to_string_8();
    // Of the number kinds only the 32-bit integer has a text here; 64-bit integers, reals and
    // measured quantities reach the check.
    if (auto v = std::get_if<std::int32_t>(&value)) return std::to_string(*v);
    check(false, "couldnt_transform_type_to_result");
    return "";
}

DATE_TIME ZEM_TYPE_CONVERTER::force_as_date_time(const FIELD_VALUE& value) const {
    // Epoch seconds are counted in 64 bits, so dates after 2038 are not wrapped.
    if (auto json = json_string(value)) {
        // The number reading must come first: "86400" is taken as seconds, one day after the
        // epoch, and only a text that is no whole number is parsed in the API format.
        if (auto seconds = whole_number<std::int64_t>(json->decoded()))
            return DATE_TIME::from_epoch_seconds(*seconds);
        return JSON_UTIL::api_date_time_format().parse_date_time(json->decoded());
    }
    if (auto v = std::get_if<DATE_TIME>(&value)) return *v;
    if (auto json = json_number(value)) {
        // Seconds must be whole; a JSON number with a fraction is refused, not rounded.
        check(json->is_integer_64(), "couldnt_transform_type_to_date_time");
        return DATE_TIME::from_epoch_seconds(json->integer_64());
    }
    check(false, "couldnt_transform_type_to_date_time");
    return DATE_TIME(1970, 1, 1);
}

DATE ZEM_TYPE_CONVERTER::force_as_date(const FIELD_VALUE& value) const {
    // Digits are not tried as epoch seconds here, unlike in `force_as_date_time`; the text must be
    // in the API date format.
    if (auto json = json_string(value)) return JSON_UTIL::api_date_format().parse_date(json->decoded());
    if (auto v = std::get_if<DATE>(&value)) return *v;
    // The time of day is dropped, with no change of zone made here.
    if (auto v = std::get_if<DATE_TIME>(&value)) return v->date();
    check(false, "couldnt_transform_type_to_date_time");
    return DATE(1970, 1, 1);
}

WATT ZEM_TYPE_CONVERTER::force_as_watt(const FIELD_VALUE& value) const {
    // A negative number passes the integer conversion and is refused in `set_item`.
    return WATT::make_from_integer_64(force_as_integer_64(value));
}

K_WATT_H ZEM_TYPE_CONVERTER::force_as_k_w_h(const FIELD_VALUE& value) const {
    return K_WATT_H::make_from_real_64(force_as_real_64(value));
}

VOLT ZEM_TYPE_CONVERTER::force_as_volt(const FIELD_VALUE& value) const {
    return VOLT::make_from_real(force_as_real(value));
}

AMPERE ZEM_TYPE_CONVERTER::force_as_ampere(const FIELD_VALUE& value) const {
    return AMPERE::make_from_real(force_as_real(value));
}

double ZEM_TYPE_CONVERTER::real_32_to_real_64(float value) const {
    // Goes through the six-digit text so that the double is the decimal one reads: 0.1f gives 0.1,
    // where a cast would give 0.10000000149011612. Digits past the sixth are lost. The dereference
    // relies on `real_from_text` reading whatever `real_text_g` writes, the special names
    // included.
    return *real_from_text(real_text_g(static_cast<double>(value)));
}

std::string ZEM_TYPE_CONVERTER::quoted_sql_text(const std::string& text) {
    // PostgreSQL text cannot hold NUL; cutting the literal there would change its meaning.
    check(text.find('\0') == std::string::npos, "sql_text_without_nul_character");
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        // A quote inside the text is doubled so that it does not end the literal: O'Hara becomes
        // 'O''Hara'.
        if (c == '\'') literal += '\'';
    }
    literal += "'";
    return literal;
}

namespace {
// PostgreSQL reads NaN and the infinities only as quoted texts; bare, they are column names.
std::string real_literal(std::string text) {
    bool special = text == "NaN" || text == "Infinity" || text == "-Infinity";
    return special ? "'" + text + "'" : text;
}
}  // namespace

std::string ZEM_TYPE_CONVERTER::from_value_to_db_field_string(const FIELD_VALUE& value,
                                                              bool is_default) const {
    // The bare keyword; `value` is not looked at, so even a JSON value, which has no literal
    // below, is accepted.
    if (is_default) return "DEFAULT";
    // `std::visit` needs a call for each alternative, so a kind added to FIELD_VALUE needs its own
    // overload here.
    struct literal_of {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        // A float is written with six significant digits, so 230.456789 is stored as 230.457; the
        // double below gets seventeen and keeps its exact value.
        std::string operator()(float v) const { return real_literal(real_text_g(static_cast<double>(v))); }
        std::string operator()(double v) const { return real_literal(real_text_17g(v)); }
        // Whole watts are plain digits. The other measured kinds can hold infinity, so their texts
        // pass through `real_literal`.
        std::string operator()(const WATT& v) const { return v.out(); }
        std::string operator()(const K_WATT_H& v) const { return real_literal(v.out()); }
        std::string operator()(const VOLT& v) const { return real_literal(v.out()); }
        std::string operator()(const AMPERE& v) const { return real_literal(v.out()); }
        std::string operator()(const DATE& v) const {
            return "'" + JSON_UTIL::api_date_format().format(v) + "'";
        }
        std::string operator()(const DATE_TIME& v) const {
            return "'" + JSON_UTIL::api_date_time_format().format(v) + "'";
        }
        std::string operator()(const std::string& v) const { return quoted_sql_text(v); }
        std::string operator()(const WIDE_TEXT& v) const { return quoted_sql_text(v.text); }
        std::string operator()(const RUT& v) const { return quoted_sql_text(v.to_string_8()); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(const JSON_VALUE&) const {
            check(false, "unimplemented_type_conversion");
            return "";
        }
    };
    return std::visit(literal_of{}, value);
}

}  // namespace ewf
