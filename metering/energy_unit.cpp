/*
 * Describes the stored type of energy readings, built once on first use.
 */
#include "metering/energy_unit.hpp"

namespace ewf {

const ENTITY_TYPE& ENERGY_UNIT::descriptor() {
    static const ENTITY_TYPE type{{"ENERGY_UNIT"}, "", [] { return ENTITY_REF(make_entity<ENERGY_UNIT>()); }};
    return type;
}

}  // namespace ewf
