#pragma once
// A criterion on one column: the column (qualified by its table when one is given), an
// operator and a value written as a literal, so request values reach SQL quoted.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/sql/constraint.hpp"
#include "persistence/values/field_value.hpp"

namespace ewf {

class FIELD_CONSTRAINT : public CONSTRAINT {
  public:
    // Precondition "valid_operator (an_operator)".
    static std::shared_ptr<FIELD_CONSTRAINT> make(std::optional<std::string> a_table_name,
                                                  std::string a_field, std::string_view an_operator,
                                                  FIELD_VALUE v);

    std::string class_for_logger() const override { return "FIELD_CONSTRAINT"; }

    const std::optional<std::string>& table_name() const { return table_name_; }
    const std::string& field() const { return field_; }
    const FIELD_VALUE& value() const { return value_; }

    // "table.field", or the bare field when the table is absent or empty.
    std::string field_with_table() const;

    std::string to_sql() const override;

  protected:
    FIELD_CONSTRAINT() = default;

    // Sets the attributes and evaluates the postconditions; the invariant is the caller's.
    void make_fields(std::optional<std::string> a_table_name, std::string a_field,
                     std::string_view an_operator, FIELD_VALUE v);
    void check_invariant() const override;

  private:
    std::optional<std::string> table_name_;
    std::string field_;
    FIELD_VALUE value_;
};

}  // namespace ewf
