/*
 * Makes the single TENSION_UNIT type descriptor on first use, with its entity factory.
 */
#include "metering/tension_unit.hpp"

namespace ewf {

const ENTITY_TYPE& TENSION_UNIT::descriptor() {
    static const ENTITY_TYPE type{
        {"TENSION_UNIT"}, "", [] { return ENTITY_REF(make_entity<TENSION_UNIT>()); }};
    return type;
}

}  // namespace ewf
