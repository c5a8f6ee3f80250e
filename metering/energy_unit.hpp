#pragma once
// A reading in kilowatt-hours, stored in "energy_unit".
#include <memory>

#include "metering/measure_unit.hpp"
#include "persistence/values/k_watt_h.hpp"

namespace ewf {

class ENERGY_UNIT : public MEASURE_UNIT<K_WATT_H> {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
};

using ENERGY_UNIT_REF = std::shared_ptr<ENERGY_UNIT>;

}  // namespace ewf
