/*
 * Holds the company's texts, tax number and two links, and describes them to the persistence
 * layer. Values enter through setters that confirm what was stored, and the field mapping names
 * those same setters, so mapped values pass the same checks. The links are built by their getters
 * and handed to the entity's list in set_relationships.
 */
#include "reference/company.hpp"

#include "reference/branch.hpp"
#include "reference/enumerate.hpp"

namespace ewf {

const ENTITY_TYPE& COMPANY::descriptor() {
    // Built once, on the first call, and shared afterwards; the lambda lets generic code create a
    // company without naming the class.
    static const ENTITY_TYPE type{{"COMPANY"}, "", [] { return ENTITY_REF(make_entity<COMPANY>()); }};
    return type;
}

// Resets this class's own values before the base class runs its part, so a reused object keeps no
// earlier text. The links are not touched here.
void COMPANY::default_create() {
    name_.clear();
    main_email_.clear();
    main_phone_.clear();
    rut_ = RUT::make_from_string_8("");
    billing_chapter_.clear();
    billing_address_.clear();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING COMPANY::fields_mapping() const {
    // Starts from the key-level mapping and adds to it, so a new column needs a line here as well
    // as its setter and field.
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &COMPANY::set_name, name_);
    mapping.add("main_email", *this, &COMPANY::set_main_email, main_email_);
    mapping.add("main_phone", *this, &COMPANY::set_main_phone, main_phone_);
    mapping.add("rut", *this, &COMPANY::set_rut, rut_);
    mapping.add("billing_chapter", *this, &COMPANY::set_billing_chapter, billing_chapter_);
    mapping.add("billing_address", *this, &COMPANY::set_billing_address, billing_address_);
    return mapping;
}

void COMPANY::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

void COMPANY::set_main_email(const std::string& v) {
    main_email_ = v;
    ensure(main_email_ == v, "main_email = v");
}

void COMPANY::set_main_phone(const std::string& v) {
    main_phone_ = v;
    ensure(main_phone_ == v, "main_phone = v");
}

void COMPANY::set_rut(const RUT& v) {
    rut_ = v;
    ensure(rut_ == v, "rut = v");
}

void COMPANY::set_billing_chapter(const std::string& v) {
    billing_chapter_ = v;
    ensure(billing_chapter_ == v, "billing_chapter = v");
}

void COMPANY::set_billing_address(const std::string& v) {
    billing_address_ = v;
    ensure(billing_address_ == v, "billing_address = v");
}

ONE_TO_MANY& COMPANY::branches_relationship() {
    return branches_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY>(BRANCH::descriptor());
        // False: a company without branches is acceptable.
        relationship->make(this, false);
        return relationship;
    });
}

IDENTIFIABLE_MANY_TO_ONE& COMPANY::billing_city_relationship() {
    return billing_city_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        // The link carries its own name and foreign key instead of relying on the target type
        // alone. The constants are string views, which do not convert to std::string implicitly,
        // hence the explicit copies.
        relationship->make_identifiable(this, false, std::string(billing_city_identifier),
                                        std::string(billing_city_foreign_key));
        return relationship;
    });
}

void COMPANY::set_relationships() {
    // The list was just made anew: fields pointing into the old one are dropped first.
    branches_.reset();
    billing_city_.reset();
    // The getter is called for its effect: it fills the field just emptied, and the release on the
    // next line needs a link to hand over.
    branches_relationship();
    add_relationship(branches_.release_for_registration());
    billing_city_relationship();
    add_relationship(billing_city_.release_for_registration());
}

void COMPANY::add_exported_fields() {
    // Names only plain values; neither the branches nor the billing city is exported.
    for (std::string_view name :
         {"id", "name", "main_email", "main_phone", "rut", "billing_chapter", "billing_address"}) {
        exported_fields().emplace_back(name);
    }
}

}  // namespace ewf
