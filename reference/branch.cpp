/*
 * Maps a branch's name and discount factor to named fields, and links it to its company and its
 * consumption sectors. Each relationship getter supplies the recipe for its link, and
 * set_relationships goes through those same getters to register both. The insert check then walks
 * the registered list rather than the fields.
 */
#include "reference/branch.hpp"

#include <cstring>

#include "reference/company.hpp"
#include "reference/consumption_sector.hpp"

namespace ewf {

const ENTITY_TYPE& BRANCH::descriptor() {
    // One static object serves the whole type, which lets valid_for_insert recognise the company
    // link by comparing descriptor addresses.
    static const ENTITY_TYPE type{{"BRANCH"}, "", [] { return ENTITY_REF(make_entity<BRANCH>()); }};
    return type;
}

void BRANCH::default_create() {
    name_.clear();
    discount_factor_ = 0;
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING BRANCH::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &BRANCH::set_name, name_);
    mapping.add("discount_factor", *this, &BRANCH::set_discount_factor, discount_factor_);
    return mapping;
}

void BRANCH::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

void BRANCH::set_discount_factor(float v) {
    discount_factor_ = v;
    // Compared bit for bit: a NaN factor equals itself, so storing one does not fail here.
    ensure(std::memcmp(&discount_factor_, &v, sizeof v) == 0, "discount_factor = v");
}

MANY_TO_ONE& BRANCH::company_relationship() {
    return company_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(COMPANY::descriptor());
        // True marks the link as required; valid_for_insert is what enforces it.
        relationship->make(this, true);
        return relationship;
    });
}

ONE_TO_MANY& BRANCH::consumption_sectors_relationship() {
    return consumption_sectors_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY>(CONSUMPTION_SECTOR::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

bool BRANCH::valid_for_insert() const {
    if (!RELATED_PK_DB_ENTITY::valid_for_insert()) return false;
    if (name_.empty()) return false;
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        auto link = dynamic_cast<const MANY_TO_ONE*>(relationship.get());
        // Links to other types are skipped, so only the company can fail the test.
        if (link == nullptr || &link->secondary_type() != &COMPANY::descriptor()) continue;
        auto company = dynamic_cast<const PK_DB_ENTITY*>(link->secondary().get());
        // A company that is absent or has key 0 is not stored yet, so the branch would have
        // nothing to point at.
        if (company == nullptr || company->primary_key() <= 0) return false;
    }
    return true;
}

void BRANCH::set_relationships() {
    // Both fields are emptied first; each getter then builds a new link, which must exist before
    // it is released to the list.
    company_.reset();
    consumption_sectors_.reset();
    company_relationship();
    add_relationship(company_.release_for_registration());
    consumption_sectors_relationship();
    add_relationship(consumption_sectors_.release_for_registration());
}

void BRANCH::add_exported_fields() {
    for (std::string_view name : {"id", "name", "discount_factor"}) exported_fields().emplace_back(name);
}

}  // namespace ewf
