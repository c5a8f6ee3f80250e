#pragma once
// A reading in volts, stored in "tension_unit".
#include <memory>

#include "metering/measure_unit.hpp"
#include "persistence/values/volt.hpp"

namespace ewf {

class TENSION_UNIT : public MEASURE_UNIT<VOLT> {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
};

using TENSION_UNIT_REF = std::shared_ptr<TENSION_UNIT>;

}  // namespace ewf
