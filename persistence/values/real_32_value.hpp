#pragma once
// Tension and current: a 32-bit real amount written with six significant digits.
#include <string>

#include "persistence/values/electrical_value.hpp"
#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/randomable.hpp"
#include "persistence/values/real_text.hpp"

namespace ewf {

template <typename Self>
class REAL_32_VALUE : public ELECTRICAL_VALUE<float>, public RANDOMABLE {
  public:
    static Self make_from_real(float amount) {
        Self value;
        value.set_item(amount);
        return value;
    }
    // The first value of the fixed-seed pseudo-random sequence: the same on every call.
    static Self make_random() {
        Self value;
        value.set_item(static_cast<float>(PSEUDO_RANDOM_SEQUENCE().item()));
        return value;
    }
    float to_real() const { return item(); }
    std::string out() const {
        std::string text = real_text_g(static_cast<double>(item()));
        ensure(!text.empty(), "out_not_void");
        return text;
    }
};

}  // namespace ewf
