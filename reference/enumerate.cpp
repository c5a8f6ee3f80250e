/*
 * Turns a row or JSON body into a node of a tree and back, where the parent is another ENUMERATE
 * held through a MANY_TO_ONE link. Three columns describe that parent, and their setters write
 * through to the parent object, attaching a fresh one when there is none. Reading goes through
 * category(), which leaves a missing link missing, while writing goes through
 * category_relationship(), which makes and registers it.
 */
#include "reference/enumerate.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/contract.hpp"

namespace ewf {

namespace {
void remove_every(std::vector<std::string>& list, std::string_view name) {
    // std::remove only moves the kept names forward, so erase must cut the tail. A name that is
    // absent leaves the list as it was.
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
}  // namespace

const ENTITY_TYPE& ENUMERATE::descriptor() {
    static const ENTITY_TYPE type{{"ENUMERATE"}, "", [] { return ENTITY_REF(make_entity<ENUMERATE>()); }};
    return type;
}

void ENUMERATE::default_create() {
    name_.clear();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
    for (std::string_view name :
         {category_foreign_key_field_name, category_name_field_name, category_id_field_name}) {
        json_unexported_field_names().emplace_back(name);
    }
    // The foreign key is not listed here because it is a real column of the table.
    for (std::string_view name : {category_name_field_name, category_id_field_name}) {
        db_unstored_field_names().emplace_back(name);
    }
    // Rows and bodies may set the parent through any of its three columns.
    for (std::string_view name :
         {category_id_field_name, category_name_field_name, category_foreign_key_field_name}) {
        remove_every(invalid_field_names_for_setter(), name);
    }
}

FIELDS_MAPPING ENUMERATE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    const ENUMERATE_REF parent = category();
    mapping.add(std::string(name_field_name), *this, &ENUMERATE::set_name, name_);
    mapping.add(std::string(category_foreign_key_field_name), *this, &ENUMERATE::set_category_id,
                category_id());
    // A root stands as its own category in the text form.
    mapping.add(std::string(category_name_field_name), *this, &ENUMERATE::set_category_name,
                parent ? parent->name() : name_);
    // A root with key 5 gives enumerate_id 0 but category_id 5; its child gives 5 for both.
    mapping.add(std::string(category_id_field_name), *this, &ENUMERATE::set_category_id,
                parent ? parent->primary_key() : primary_key());
    return mapping;
}

void ENUMERATE::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

const MANY_TO_ONE* ENUMERATE::existing_category_relationship() const {
    return relationship_from_type_conformance<MANY_TO_ONE>();
}

MANY_TO_ONE& ENUMERATE::category_relationship() {
    if (auto existing = relationship_from_type_conformance<MANY_TO_ONE>()) return *existing;
    auto relationship = new_relationship<MANY_TO_ONE>(ENUMERATE::descriptor());
    relationship->make(this, false);
    // The reference is taken before the move, which empties the pointer but leaves the object
    // where it is.
    MANY_TO_ONE& result = *relationship;
    add_relationship(std::move(relationship));
    return result;
}

ENUMERATE_REF ENUMERATE::category() const {
    const MANY_TO_ONE* relationship = existing_category_relationship();
    if (relationship == nullptr) return nullptr;
    return std::dynamic_pointer_cast<ENUMERATE>(relationship->secondary());
}

std::int64_t ENUMERATE::category_id() const {
    const ENUMERATE_REF parent = category();
    return parent ? parent->primary_key() : 0;
}

void ENUMERATE::set_category(ENUMERATE_REF v) {
    category_relationship().set_secondary(v);
    ensure([&] { return category() == v; }, "valid_category");
}

// The link keeps the parent alive once the local pointer is gone, so the returned reference holds
// until another parent is set.
ENUMERATE& ENUMERATE::attach_new_category() {
    auto parent = std::dynamic_pointer_cast<ENUMERATE>(entity_type().make_default());
    check(parent != nullptr, "attached l_cat");
    set_category(parent);
    return *parent;
}

void ENUMERATE::set_category_id(std::int64_t v) {
    if (v > 0) {
        ENUMERATE_REF parent = category();
        ENUMERATE& target = parent ? *parent : attach_new_category();
        // The key is changed inside the parent object itself, so other nodes that share this
        // object see the new key too.
        target.set_primary_key(v);
    }
    ensure(
        [&] {
            const ENUMERATE_REF parent = category();
            return v <= 0 || (parent && parent->primary_key() == v);
        },
        "v > 0 implies attached category as l_cat and then l_cat.primary_key = v");
}

void ENUMERATE::set_category_name(const std::string& v) {
    ENUMERATE_REF parent = category();
    // An empty name also attaches a parent, unlike a key of 0 or less in set_category_id.
    ENUMERATE& target = parent ? *parent : attach_new_category();
    target.set_name(v);
    ensure(
        [&] {
            const ENUMERATE_REF l_cat = category();
            return l_cat && l_cat->name() == v;
        },
        "attached category as l_cat and then l_cat.name = v");
}

void ENUMERATE::set_relationships() {
    category_relationship();
}

void ENUMERATE::add_exported_fields() {
    exported_fields().emplace_back(PK_DB_ENTITY::primary_key_field_name);
    exported_fields().emplace_back(name_field_name);
}

}  // namespace ewf
