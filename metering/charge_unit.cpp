/*
 * Describes the stored type of charge readings and builds, on first use, the join that links a
 * reading to its charge template.
 */
#include "metering/charge_unit.hpp"

#include "metering/charge_template.hpp"

namespace ewf {

const ENTITY_TYPE& CHARGE_UNIT::descriptor() {
    static const ENTITY_TYPE type{{"CHARGE_UNIT"}, "", [] { return ENTITY_REF(make_entity<CHARGE_UNIT>()); }};
    return type;
}

MANY_TO_ONE_JOIN& CHARGE_UNIT::charge_template_relationship() {
    return charge_template_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE_JOIN>(CHARGE_TEMPLATE::descriptor());
        // Named here: this side's default would be "charge_unit_charge_template".
        relationship->make_from_join_table_name(this, false, std::string(charge_template_join_table_name));
        return relationship;
    });
}

void CHARGE_UNIT::set_relationships() {
    MEASURE_UNIT::set_relationships();
    // After the reset the field holds no join, so the accessor is called just for its effect: it
    // builds the one that the release hands over.
    charge_template_.reset();
    charge_template_relationship();
    add_relationship(charge_template_.release_for_registration());
}

}  // namespace ewf
