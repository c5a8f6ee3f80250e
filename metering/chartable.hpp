#pragma once
// A point of a chart: an x and a y value. The series draw readings as such points.
#include <utility>

namespace ewf {

template <typename X, typename Y>
class CHARTABLE {
  public:
    const X& x_dimension_value() const { return x_dimension_value_; }
    const Y& y_dimension_value() const { return y_dimension_value_; }

  protected:
    CHARTABLE(X x, Y y) : x_dimension_value_(std::move(x)), y_dimension_value_(std::move(y)) {}
    ~CHARTABLE() = default;

    X x_dimension_value_;
    Y y_dimension_value_;
};

}  // namespace ewf
