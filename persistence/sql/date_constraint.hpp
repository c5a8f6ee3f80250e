#pragma once
// A date-range criterion: the column BETWEEN two timestamp literals. Its value is the start.
#include <memory>
#include <optional>
#include <string>

#include "persistence/sql/field_constraint.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

class DATE_CONSTRAINT : public FIELD_CONSTRAINT {
  public:
    // The field comes last, as callers give it.
    static std::shared_ptr<DATE_CONSTRAINT> make_from_interval(std::optional<std::string> a_table_name,
                                                               const DATE_TIME& a_start_date_time,
                                                               const DATE_TIME& an_end_date_time,
                                                               std::string a_field);

    std::string class_for_logger() const override { return "DATE_CONSTRAINT"; }

    const DATE_TIME& start_date_time() const { return std::get<DATE_TIME>(value()); }
    const DATE_TIME& end_date_time() const { return end_date_time_; }

    std::string to_sql() const override;

  protected:
    explicit DATE_CONSTRAINT(const DATE_TIME& an_end_date_time) : end_date_time_(an_end_date_time) {}

    void check_invariant() const override;

  private:
    DATE_TIME end_date_time_;
};

}  // namespace ewf
