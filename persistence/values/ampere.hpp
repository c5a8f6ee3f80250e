#pragma once
#include "persistence/values/real_32_value.hpp"

namespace ewf {

// Current in amperes.
class AMPERE : public REAL_32_VALUE<AMPERE> {};

}  // namespace ewf
