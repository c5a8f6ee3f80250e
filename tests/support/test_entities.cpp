/*
 * Binds the test entity types to the persistence layer. A descriptor holds a type's name, table
 * and factory, a fields_mapping ties column names to a setter and a member, and set_relationships
 * links companies, branches, roles and tags. Descriptors are function-local statics, built on
 * first use and kept at one address, so a relationship can refer to a type that has not been
 * touched before.
 */
#include "support/test_entities.hpp"

namespace ewf::test {

const ENTITY_TYPE& TEST_NODE::descriptor() {
    // The factory lets code that holds only the descriptor create a fresh entity of this type.
    static const ENTITY_TYPE type{{"TEST_NODE"}, "", [] { return ENTITY_REF(make_entity<TEST_NODE>()); }};
    return type;
}

FIELDS_MAPPING TEST_NODE::fields_mapping() const {
    // Starting from the inherited mapping keeps whatever PK_DB_ENTITY maps; a new mapping here
    // would lose it.
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &TEST_NODE::set_name, name_);
    mapping.add("enumerate_id", *this, &TEST_NODE::set_enumerate_id, enumerate_id_);
    return mapping;
}

const ENTITY_TYPE& TEST_SAMPLE::descriptor() {
    // The table is called sample, not after the type, so its name is given here.
    static const ENTITY_TYPE type{
        {"TEST_SAMPLE"}, "sample", [] { return ENTITY_REF(make_entity<TEST_SAMPLE>()); }};
    return type;
}

FIELDS_MAPPING TEST_SAMPLE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    // These names must equal the columns of the sample table that recreate_test_tables creates.
    mapping.add("count", *this, &TEST_SAMPLE::set_count, count);
    mapping.add("label", *this, &TEST_SAMPLE::set_label, label);
    mapping.add("note", *this, &TEST_SAMPLE::set_note, note);
    mapping.add("factor", *this, &TEST_SAMPLE::set_factor, factor);
    mapping.add("total", *this, &TEST_SAMPLE::set_total, total);
    mapping.add("day", *this, &TEST_SAMPLE::set_day, day);
    mapping.add("stamp", *this, &TEST_SAMPLE::set_stamp, stamp);
    mapping.add("power", *this, &TEST_SAMPLE::set_power, power);
    mapping.add("energy", *this, &TEST_SAMPLE::set_energy, energy);
    mapping.add("tension", *this, &TEST_SAMPLE::set_tension, tension);
    mapping.add("current", *this, &TEST_SAMPLE::set_current, current);
    mapping.add("serial", *this, &TEST_SAMPLE::set_serial, serial);
    return mapping;
}

}  // namespace ewf::test

#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/many_to_one_join.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"

namespace ewf::test {

// Every Entity gets its own instantiation and thus its own static. The name and table count on the
// first call for that Entity; arguments of later calls are ignored.
template <typename Entity>
const ENTITY_TYPE& descriptor_of(std::string_view name, std::string_view table = "") {
    static const ENTITY_TYPE type{{name}, table, [] { return ENTITY_REF(make_entity<Entity>()); }};
    return type;
}

const ENTITY_TYPE& TEST_ROLE::descriptor() {
    return descriptor_of<TEST_ROLE>("TEST_ROLE");
}
const ENTITY_TYPE& TEST_COMPANY::descriptor() {
    return descriptor_of<TEST_COMPANY>("TEST_COMPANY");
}
const ENTITY_TYPE& TEST_BRANCH::descriptor() {
    return descriptor_of<TEST_BRANCH>("TEST_BRANCH");
}
const ENTITY_TYPE& TEST_TAG::descriptor() {
    return descriptor_of<TEST_TAG>("TEST_TAG", "tag");
}
const ENTITY_TYPE& TEST_MUTE::descriptor() {
    return descriptor_of<TEST_MUTE>("TEST_MUTE");
}

FIELDS_MAPPING TEST_ROLE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &TEST_ROLE::set_name, name);
    return mapping;
}

FIELDS_MAPPING TEST_COMPANY::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &TEST_COMPANY::set_name, name);
    return mapping;
}

void TEST_COMPANY::set_relationships() {
    auto branches = new_relationship<ONE_TO_MANY>(TEST_BRANCH::descriptor());
    // Set the relationship up before add_relationship, because the move gives the pointer away.
    branches->make(this, false);
    add_relationship(std::move(branches));
    auto tags = new_relationship<ONE_TO_MANY_JOIN>(TEST_TAG::descriptor());
    tags->make(this, false);
    add_relationship(std::move(tags));
}

FIELDS_MAPPING TEST_BRANCH::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &TEST_BRANCH::set_name, name);
    return mapping;
}

void TEST_BRANCH::set_relationships() {
    auto company = new_relationship<MANY_TO_ONE>(TEST_COMPANY::descriptor());
    company->make(this, true);
    add_relationship(std::move(company));
    // Two relationships lead to the same type, so name and key column tell them apart: "city" uses
    // city_id and "kind" uses a_kind_id. The second shows that the column need not be the name
    // plus "_id".
    auto city = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(TEST_ROLE::descriptor());
    city->make_identifiable(this, false, "city", "city_id");
    add_relationship(std::move(city));
    auto kind = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(TEST_ROLE::descriptor());
    kind->make_identifiable(this, false, "kind", "a_kind_id");
    add_relationship(std::move(kind));
}

FIELDS_MAPPING TEST_TAG::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("label", *this, &TEST_TAG::set_label, label);
    return mapping;
}

void TEST_TAG::set_relationships() {
    auto companies = new_relationship<MANY_TO_ONE_JOIN>(TEST_COMPANY::descriptor());
    companies->make_from_join_table_name(this, false, "test_company_test_tag");
    add_relationship(std::move(companies));
}

}  // namespace ewf::test
