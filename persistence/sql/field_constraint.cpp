#include "persistence/sql/field_constraint.hpp"

#include "persistence/entities/field_value_text.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<FIELD_CONSTRAINT> FIELD_CONSTRAINT::make(std::optional<std::string> a_table_name,
                                                         std::string a_field, std::string_view an_operator,
                                                         FIELD_VALUE v) {
    std::shared_ptr<FIELD_CONSTRAINT> result(new FIELD_CONSTRAINT());
    result->make_fields(std::move(a_table_name), std::move(a_field), an_operator, std::move(v));
    result->check_invariant();
    return result;
}

void FIELD_CONSTRAINT::make_fields(std::optional<std::string> a_table_name, std::string a_field,
                                   std::string_view an_operator, FIELD_VALUE v) {
    require(valid_operator(an_operator), "valid_operator (an_operator)");
    // Copies for the postconditions: the arguments are moved into the attributes.
    const std::optional<std::string> expected_table = a_table_name;
    const std::string expected_field = a_field;
    const FIELD_VALUE expected_value = v;
    table_name_ = std::move(a_table_name);
    field_ = std::move(a_field);
    set_operator(an_operator);
    value_ = std::move(v);
    ensure(table_name_ == expected_table, "table_name = a_table_name");
    ensure(field_ == expected_field, "field = a_field");
    ensure(operator_() == an_operator, "operator = an_operator");
    // Compared by kind and text form, so that a NaN value is still the value given.
    ensure(
        [&] {
            return value_.index() == expected_value.index() &&
                   field_value_text(value_) == field_value_text(expected_value);
        },
        "value = v");
}

void FIELD_CONSTRAINT::check_invariant() const {
    CONSTRAINT::check_invariant();
    invariant(!field_.empty(), "not field.is_empty");
}

std::string FIELD_CONSTRAINT::field_with_table() const {
    if (table_name_ && !table_name_->empty()) return *table_name_ + "." + field_;
    return field_;
}

std::string FIELD_CONSTRAINT::to_sql() const {
    std::string result = field_with_table() + operator_();
    // Texts are quoted (with LIKE and ILIKE the quoted text is the pattern); a wide text too,
    // so that no text ever enters the statement bare.
    if (const auto* text = std::get_if<std::string>(&value_)) {
        result += ZEM_TYPE_CONVERTER::quoted_sql_text(*text);
    } else if (const auto* wide = std::get_if<WIDE_TEXT>(&value_)) {
        result += ZEM_TYPE_CONVERTER::quoted_sql_text(wide->text);
    } else if (const auto* rut = std::get_if<RUT>(&value_)) {
        result += ZEM_TYPE_CONVERTER::quoted_sql_text(rut->to_string_8());
    } else {
        result += field_value_text(value_);
    }
    return result;
}

}  // namespace ewf
