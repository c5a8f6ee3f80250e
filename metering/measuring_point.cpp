/*
 * Builds a measuring point's persistent shape: two text columns mapped to setters, and
 * relationships to its sector, its type and four lists of readings. Each relationship sits in its
 * own field and is reached through an accessor that hands the field a maker, so set_relationships
 * and outside callers share the same construction code. Registration empties the fields, has the
 * accessors fill them again and passes the results on.
 */
#include "metering/measuring_point.hpp"

#include "metering/charge_unit.hpp"
#include "metering/current_unit.hpp"
#include "metering/energy_unit.hpp"
#include "metering/tension_unit.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/enumerate.hpp"

namespace ewf {

const ENTITY_TYPE& MEASURING_POINT::descriptor() {
    // Made on the first call and kept for the program's life, so every caller gets a reference to
    // the same object.
    static const ENTITY_TYPE type{
        {"MEASURING_POINT"}, "", [] { return ENTITY_REF(make_entity<MEASURING_POINT>()); }};
    return type;
}

void MEASURING_POINT::default_create() {
    name_.clear();
    comment_.clear();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING MEASURING_POINT::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &MEASURING_POINT::set_name, name_);
    mapping.add("comment", *this, &MEASURING_POINT::set_comment, comment_);
    return mapping;
}

void MEASURING_POINT::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

void MEASURING_POINT::set_comment(const std::string& v) {
    comment_ = v;
    ensure(comment_ == v, "comment = v");
}

MANY_TO_ONE& MEASURING_POINT::consumption_sector_relationship() {
    return consumption_sector_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(CONSUMPTION_SECTOR::descriptor());
        relationship->make(this, true);
        return relationship;
    });
}

// One body serves the four kinds of reading. The caller picks the field and the reading type
// together; a mismatched pair would put one kind's relationship in another kind's field.
ONE_TO_MANY& MEASURING_POINT::readings_relationship(RELATIONSHIP_FIELD<ONE_TO_MANY>& field,
                                                    const ENTITY_TYPE& reading_type) {
    return field.get([this, &reading_type] {
        auto relationship = new_relationship<ONE_TO_MANY>(reading_type);
        relationship->make(this, false);
        return relationship;
    });
}

ONE_TO_MANY& MEASURING_POINT::charge_unit_relationship() {
    return readings_relationship(charge_units_, CHARGE_UNIT::descriptor());
}

ONE_TO_MANY& MEASURING_POINT::tension_unit_relationship() {
    return readings_relationship(tension_units_, TENSION_UNIT::descriptor());
}

ONE_TO_MANY& MEASURING_POINT::current_unit_relationship() {
    return readings_relationship(current_units_, CURRENT_UNIT::descriptor());
}

ONE_TO_MANY& MEASURING_POINT::energy_unit_relationship() {
    return readings_relationship(energy_units_, ENERGY_UNIT::descriptor());
}

IDENTIFIABLE_MANY_TO_ONE& MEASURING_POINT::type_relationship() {
    return type_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        relationship->make_identifiable(this, false, "type", "a_type_id");
        return relationship;
    });
}

void MEASURING_POINT::set_relationships() {
    // Emptied first so that the accessors below build relationships bound to this object instead
    // of handing back those of an earlier call.
    for (auto* field : {&charge_units_, &tension_units_, &current_units_, &energy_units_}) field->reset();
    consumption_sector_.reset();
    type_.reset();
    // Called for its effect alone: the field must hold a relationship before
    // release_for_registration hands it over. The same pair of steps follows for each remaining
    // field.
    consumption_sector_relationship();
    add_relationship(consumption_sector_.release_for_registration());
    charge_unit_relationship();
    add_relationship(charge_units_.release_for_registration());
    tension_unit_relationship();
    add_relationship(tension_units_.release_for_registration());
    current_unit_relationship();
    add_relationship(current_units_.release_for_registration());
    energy_unit_relationship();
    add_relationship(energy_units_.release_for_registration());
    type_relationship();
    add_relationship(type_.release_for_registration());
}

void MEASURING_POINT::add_exported_fields() {
    // Appends to the list, so a second call on the same list would enter the three names twice.
    for (std::string_view name : {"id", "name", "comment"}) exported_fields().emplace_back(name);
}

}  // namespace ewf
