#pragma once
// Entity types of the tests only, covering every column kind.
#include "persistence/entities/pk_db_entity.hpp"

namespace ewf::test {

// A category node: a name and a parent key column.
class TEST_NODE : public PK_DB_ENTITY {
public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    std::int64_t enumerate_id() const { return enumerate_id_; }
    void set_enumerate_id(std::int64_t id) { enumerate_id_ = id; }

private:
    std::string name_;
    std::int64_t enumerate_id_ = 0;
};

// One column of every kind.
class TEST_SAMPLE : public PK_DB_ENTITY {
public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;

    std::int32_t count = 0;
    std::string label;
    WIDE_TEXT note;
    float factor = 0;
    double total = 0;
    DATE day{1970, 1, 1};
    DATE_TIME stamp{1970, 1, 1};
    WATT power;
    K_WATT_H energy;
    VOLT tension;
    AMPERE current;
    std::uint64_t serial = 0;

    void set_count(std::int32_t v) { count = v; }
    void set_label(const std::string& v) { label = v; }
    void set_note(const WIDE_TEXT& v) { note = v; }
    void set_factor(float v) { factor = v; }
    void set_total(double v) { total = v; }
    void set_day(const DATE& v) { day = v; }
    void set_stamp(const DATE_TIME& v) { stamp = v; }
    void set_power(const WATT& v) { power = v; }
    void set_energy(const K_WATT_H& v) { energy = v; }
    void set_tension(const VOLT& v) { tension = v; }
    void set_current(const AMPERE& v) { current = v; }
    void set_serial(std::uint64_t v) { serial = v; }
};

}  // namespace ewf::test
