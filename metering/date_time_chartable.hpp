/*
 * Keeps the instant in the inherited x value, so setting the date and time moves the point on the
 * chart.
 */
#pragma once
// A chart point whose x is an instant: the reading's `date_time`.
#include "metering/chartable.hpp"
#include "platform/core/contract.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

template <typename G>
class DATE_TIME_CHARTABLE : public CHARTABLE<DATE_TIME, G> {
  public:
    const DATE_TIME& date_time() const { return this->x_dimension_value_; }
    void set_date_time(const DATE_TIME& v) {
        this->x_dimension_value_ = v;
        ensure(this->x_dimension_value_ == v, "date_time = v");
    }

  protected:
    // The point starts at 1 January 1970 with a default y; default_create_chartable replaces that
    // instant with the current UTC time.
    DATE_TIME_CHARTABLE() : CHARTABLE<DATE_TIME, G>(DATE_TIME(1970, 1, 1), G()) {}
    ~DATE_TIME_CHARTABLE() = default;

    void default_create_chartable() { this->x_dimension_value_ = DATE_TIME::now_utc(); }
};

}  // namespace ewf
