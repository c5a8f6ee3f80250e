#include "support/test_entities.hpp"

namespace ewf::test {

const ENTITY_TYPE& TEST_NODE::descriptor() {
    static const ENTITY_TYPE type{{"TEST_NODE"}, "", [] { return ENTITY_REF(make_entity<TEST_NODE>()); }};
    return type;
}

FIELDS_MAPPING TEST_NODE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &TEST_NODE::set_name, name_);
    mapping.add("enumerate_id", *this, &TEST_NODE::set_enumerate_id, enumerate_id_);
    return mapping;
}

const ENTITY_TYPE& TEST_SAMPLE::descriptor() {
    static const ENTITY_TYPE type{{"TEST_SAMPLE"}, "sample", [] { return ENTITY_REF(make_entity<TEST_SAMPLE>()); }};
    return type;
}

FIELDS_MAPPING TEST_SAMPLE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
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
