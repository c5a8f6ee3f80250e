#pragma once
#include <string>

#include "base/loggable.hpp"
#include "persistence/values/electrical_value.hpp"
#include "persistence/values/randomable.hpp"

namespace ewf {

// Energy in kilowatt-hours.
class K_WATT_H : public ELECTRICAL_VALUE<double>, public RANDOMABLE, public LOGGABLE {
  public:
    K_WATT_H() = default;
    static K_WATT_H make_from_real_64(double kilowatt_hours);
    // The first value of the fixed-seed pseudo-random sequence: the same on every call.
    static K_WATT_H make_random();

    std::string class_for_logger() const override { return "K_WATT_H"; }
    double to_real_64() const { return item(); }
    std::string out() const;
};

}  // namespace ewf
