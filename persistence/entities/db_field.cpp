/*
 * Converts an incoming value to the kind a column's setter takes, then calls the setter.
 * converted() picks the conversion by the setter's kind and not by the type the value arrives in,
 * so database values and JSON members take the same path. Its result must hold exactly the type
 * the setter extracts, because std::get throws on a variant that holds another.
 */
#include "persistence/entities/db_field.hpp"

#include "persistence/entities/field_value_text.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

DB_FIELD::DB_FIELD(std::string db_field_name, setter_type setter, FIELD_VALUE value_to_set,
                   field_kind setter_argument_type, const void* owner)
    : setter_(std::move(setter)),
      value_to_set_(std::move(value_to_set)),
      db_field_name_(std::move(db_field_name)),
      setter_argument_type_(setter_argument_type),
      owner_(owner) {}

namespace {
FIELD_VALUE converted(const FIELD_VALUE& value, field_kind kind) {
    const ZEM_TYPE_CONVERTER converter;
    switch (kind) {
        case field_kind::integer_64:
            return converter.force_as_integer_64(value);
        case field_kind::integer_32:
            return converter.force_as_integer_32(value);
        // Before text: a tax number setter also takes text. Making the RUT checks its rule.
        case field_kind::rut:
            // A JSON string is read through its decoded content; other values, a JSON number
            // included, go through their printed text.
            if (auto json = std::get_if<JSON_VALUE>(&value); json != nullptr && json->is_string()) {
                return RUT(json->decoded());
            }
            return RUT(field_value_text(value));
        case field_kind::text:
            return converter.force_as_string(value);
        case field_kind::wide_text:
            // The same text conversion as above, but wrapped: a wide text setter extracts
            // WIDE_TEXT and would not accept a plain string.
            return WIDE_TEXT{converter.force_as_string(value)};
        case field_kind::watt:
            return converter.force_as_watt(value);
        case field_kind::volt:
            return converter.force_as_volt(value);
        case field_kind::ampere:
            return converter.force_as_ampere(value);
        case field_kind::k_watt_h:
            return converter.force_as_k_w_h(value);
        case field_kind::date_time:
            return converter.force_as_date_time(value);
        case field_kind::date:
            return converter.force_as_date(value);
        case field_kind::real_32:
            return converter.force_as_real(value);
        case field_kind::real_64:
            // Widening a float to double is exact, so the result is the float's own value: 0.1f
            // becomes about 0.100000001490116.
            if (auto real = std::get_if<float>(&value)) return static_cast<double>(*real);
            return converter.force_as_real_64(value);
        case field_kind::natural_64:
            return converter.force_as_natural_64(value);
    }
    check(false, "setter_argument_type_unknown");
    return value;
}
}  // namespace

void DB_FIELD::call_setter(const FIELD_VALUE& value) const {
    logger().write_debug(
        [&] { return "call_setter->" + db_field_name_ + " := " + bounded_echo(field_value_text(value)); });
    setter_(converted(value, setter_argument_type_));
}

// Values are compared by printed text, after the other tests have passed. Fields made without an
// owner share the null owner, so two of them can be equal.
bool DB_FIELD::is_same_as(const DB_FIELD& other) const {
    return owner_ == other.owner_ && db_field_name_ == other.db_field_name_ &&
           setter_argument_type_ == other.setter_argument_type_ &&
           field_value_text(value_to_set_) == field_value_text(other.value_to_set_);
}

}  // namespace ewf
