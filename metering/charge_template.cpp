/*
 * Holds a charge profile in memory and describes it to the persistence layer: the mapping ties
 * each column to its setter and current value, and the readings hang on a one-to-many join made
 * through charge_unit_relationship. That join is passed to the entity's registered relationships
 * in set_relationships, and readings added to it are what has_charge_units sees.
 */
#include "metering/charge_template.hpp"

#include "metering/charge_unit.hpp"

namespace ewf {

const ENTITY_TYPE& CHARGE_TEMPLATE::descriptor() {
    static const ENTITY_TYPE type{
        {"CHARGE_TEMPLATE"}, "", [] { return ENTITY_REF(make_entity<CHARGE_TEMPLATE>()); }};
    return type;
}

void CHARGE_TEMPLATE::default_create() {
    name_.clear();
    charge_max_ = WATT();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING CHARGE_TEMPLATE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add(std::string(name_field_name), *this, &CHARGE_TEMPLATE::set_name, name_);
    mapping.add(std::string(charge_max_field_name), *this, &CHARGE_TEMPLATE::set_charge_max, charge_max_);
    return mapping;
}

void CHARGE_TEMPLATE::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

void CHARGE_TEMPLATE::set_charge_max(const WATT& v) {
    charge_max_ = v;
    ensure(charge_max_ == v, "charge_max = v");
}

ONE_TO_MANY_JOIN& CHARGE_TEMPLATE::charge_unit_relationship() {
    return charge_unit_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY_JOIN>(CHARGE_UNIT::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

bool CHARGE_TEMPLATE::has_charge_units() {
    return !charge_unit_relationship().secondaries().empty();
}

void CHARGE_TEMPLATE::set_relationships() {
    // The field is emptied first so that the next call makes a new join, which is then released to
    // the entity's registered relationships.
    charge_unit_.reset();
    charge_unit_relationship();
    add_relationship(charge_unit_.release_for_registration());
}

void CHARGE_TEMPLATE::add_exported_fields() {
    // The linked readings are left out of the export.
    for (std::string_view name : {std::string_view("id"), name_field_name, charge_max_field_name}) {
        exported_fields().emplace_back(name);
    }
}

}  // namespace ewf
