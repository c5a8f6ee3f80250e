#pragma once
#include <cstdint>
#include <string>

#include "base/loggable.hpp"
#include "persistence/values/electrical_value.hpp"
#include "persistence/values/randomable.hpp"

namespace ewf {

// Power in whole watts.
class WATT : public ELECTRICAL_VALUE<std::int64_t>, public RANDOMABLE, public LOGGABLE {
  public:
    WATT() = default;
    static WATT make_from_integer_64(std::int64_t watts);
    // A power in kilowatts; a leading "-" is logged and removed from the caller's text.
    static WATT make_from_kw_string(std::string& kilowatts);
    // The first value of the fixed-seed pseudo-random sequence: the same on every call.
    static WATT make_random();

    std::string class_for_logger() const override { return "WATT"; }
    std::int64_t to_integer_64() const { return item(); }
    std::string out() const;
};

}  // namespace ewf
