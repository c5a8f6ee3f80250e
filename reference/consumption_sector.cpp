/*
 * Describes a sector that sits between a branch and its measuring points, with a name as its only
 * value of its own. The upward link goes to one branch, the downward one to many measuring points,
 * and set_relationships registers them in that order. Only the key and the name are exported.
 */
#include "reference/consumption_sector.hpp"

#include "metering/measuring_point.hpp"
#include "reference/branch.hpp"

namespace ewf {

const ENTITY_TYPE& CONSUMPTION_SECTOR::descriptor() {
    // A function-local static is initialised once, even when several threads make the first call.
    static const ENTITY_TYPE type{
        {"CONSUMPTION_SECTOR"}, "", [] { return ENTITY_REF(make_entity<CONSUMPTION_SECTOR>()); }};
    return type;
}

void CONSUMPTION_SECTOR::default_create() {
    name_.clear();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING CONSUMPTION_SECTOR::fields_mapping() const {
    // The base mapping comes first and the name is added to it.
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &CONSUMPTION_SECTOR::set_name, name_);
    return mapping;
}

void CONSUMPTION_SECTOR::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

MANY_TO_ONE& CONSUMPTION_SECTOR::branch_relationship() {
    return branch_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(BRANCH::descriptor());
        // The flag is true here and false for the measuring points: only the branch is declared
        // required.
        relationship->make(this, true);
        return relationship;
    });
}

ONE_TO_MANY& CONSUMPTION_SECTOR::measuring_point_relationship() {
    return measuring_points_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY>(MEASURING_POINT::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

void CONSUMPTION_SECTOR::set_relationships() {
    // Resetting before the getters run makes them build new links instead of returning ones from
    // an earlier list.
    branch_.reset();
    measuring_points_.reset();
    branch_relationship();
    add_relationship(branch_.release_for_registration());
    measuring_point_relationship();
    add_relationship(measuring_points_.release_for_registration());
}

void CONSUMPTION_SECTOR::add_exported_fields() {
    for (std::string_view name : {"id", "name"}) exported_fields().emplace_back(name);
}

}  // namespace ewf
