/*
 * Describes the stored type of current readings, built once on first use.
 */
#include "metering/current_unit.hpp"

namespace ewf {

const ENTITY_TYPE& CURRENT_UNIT::descriptor() {
    static const ENTITY_TYPE type{
        {"CURRENT_UNIT"}, "", [] { return ENTITY_REF(make_entity<CURRENT_UNIT>()); }};
    return type;
}

}  // namespace ewf
