/*
 * Builds and renders a criterion that keeps a field between two date-times. Creation stores both
 * ends, then checks them together, and rendering writes the field, the operator and the two
 * timestamps in that order.
 */
#include "persistence/sql/date_constraint.hpp"

#include "persistence/sql/sql_util.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<DATE_CONSTRAINT> DATE_CONSTRAINT::make_from_interval(std::optional<std::string> a_table_name,
                                                                     const DATE_TIME& a_start_date_time,
                                                                     const DATE_TIME& an_end_date_time,
                                                                     std::string a_field) {
    // The end goes in through the constructor, because the field set-up below takes only one
    // value, the start.
    std::shared_ptr<DATE_CONSTRAINT> result(new DATE_CONSTRAINT(an_end_date_time));
    // Copied before the move below, so that the check on the field has something to compare with.
    const std::string expected_field = a_field;
    result->make_fields(std::move(a_table_name), std::move(a_field), between_operator, a_start_date_time);
    ensure(result->field() == expected_field, "field = a_field");
    ensure(result->start_date_time() == a_start_date_time, "start_date_time = a_start_date_time");
    ensure(result->end_date_time() == an_end_date_time, "end_date_time = an_end_date_time");
    // Runs last, as it needs the operator and both ends in place.
    result->check_invariant();
    return result;
}

void DATE_CONSTRAINT::check_invariant() const {
    FIELD_CONSTRAINT::check_invariant();
    // Equal ends are accepted; SQL's BETWEEN includes both, so such a range matches that single
    // instant.
    invariant(start_date_time() <= end_date_time_, "start_date_time <= end_date_time");
    invariant(operator_() == between_operator, "operator = Between_operator");
}

std::string DATE_CONSTRAINT::to_sql() const {
    return field_with_table() + operator_() + SQL_UTIL::date_time_to_sql_timestamp(start_date_time()) +
           std::string(and_statement) + SQL_UTIL::date_time_to_sql_timestamp(end_date_time_);
}

}  // namespace ewf
