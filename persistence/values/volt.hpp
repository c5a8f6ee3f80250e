#pragma once
#include "persistence/values/real_32_value.hpp"

namespace ewf {

// Tension in volts.
class VOLT : public REAL_32_VALUE<VOLT> {};

}  // namespace ewf
