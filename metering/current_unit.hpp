#pragma once
// A reading in amperes, stored in "current_unit".
#include <memory>

#include "metering/measure_unit.hpp"
#include "persistence/values/ampere.hpp"

namespace ewf {

class CURRENT_UNIT : public MEASURE_UNIT<AMPERE> {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
};

using CURRENT_UNIT_REF = std::shared_ptr<CURRENT_UNIT>;

}  // namespace ewf
