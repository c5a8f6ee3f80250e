#pragma once
// One criterion of a WHERE clause. Criteria are built once and never changed, so their
// invariants are evaluated when their creation ends.
#include <string>
#include <string_view>

#include "base/loggable.hpp"

namespace ewf {

class CONSTRAINT : public LOGGABLE {
  public:
    // Join texts of criteria; " AND " also separates the two ends of a date range.
    static constexpr std::string_view and_statement = " AND ";
    static constexpr std::string_view or_statement = " OR ";
    // The operators: callers pass these constants themselves.
    static constexpr std::string_view between_operator = " BETWEEN ";
    static constexpr std::string_view like_operator = " LIKE ";
    static constexpr std::string_view ilike_operator = " ILIKE ";
    static constexpr std::string_view equal_operator = " = ";

    static bool valid_operator(std::string_view an_operator) {
        return an_operator == between_operator || an_operator == like_operator ||
               an_operator == equal_operator || an_operator == ilike_operator;
    }

    // `operator` is a keyword here.
    const std::string& operator_() const { return operator_value_; }

    virtual std::string to_sql() const = 0;

  protected:
    CONSTRAINT() = default;

    void set_operator(std::string_view an_operator) { operator_value_ = an_operator; }
    virtual void check_invariant() const;

  private:
    std::string operator_value_{equal_operator};
};

}  // namespace ewf
