/*
 * Declares entities that give persistence and export tests typed columns, relationships and
 * exported fields to work on. The static descriptor identifies a type without an instance, and
 * entity_type returns that same object for an instance, so both ways lead to one descriptor.
 * TEST_NODE and TEST_SAMPLE are plain keyed rows, while company, branch, role and tag form a
 * linked graph and can be exported. Creating an exportable type takes two steps, the persistent
 * base first and the export part second.
 */
#pragma once
// Entity types of the tests only, covering every column kind.
#include "persistence/entities/pk_db_entity.hpp"

namespace ewf::test {

// A category node: a name and a parent key column.
class TEST_NODE : public PK_DB_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    // Virtual, so code holding a base reference still reaches the descriptor of the concrete type.
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    std::int64_t enumerate_id() const { return enumerate_id_; }
    void set_enumerate_id(std::int64_t id) { enumerate_id_ = id; }

  private:
    std::string name_;
    // A plain number rather than a relationship, and 0 in a new node.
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
    // Stored in a text column as label is, but held in another C++ type.
    WIDE_TEXT note;
    float factor = 0;
    double total = 0;
    // Both dates start at 1 January 1970, so a new sample already holds a definite day.
    DATE day{1970, 1, 1};
    DATE_TIME stamp{1970, 1, 1};
    // The four measures use different columns: bigint for power, float8 for energy, real for
    // tension and current.
    WATT power;
    K_WATT_H energy;
    VOLT tension;
    AMPERE current;
    std::uint64_t serial = 0;

    // The members are public, yet fields_mapping needs a member function to point to for every
    // column, hence these setters.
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

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"

namespace ewf::test {

// An exported node that other test types point at in several roles.
class TEST_ROLE : public PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;
    // Both bases have a creation step of their own, and overriding the first means calling it
    // here; without the second call the export part is not created.
    void default_create() override {
        PK_DB_ENTITY::default_create();
        default_create_exportable();
    }
    std::string name;
    void set_name(const std::string& v) { name = v; }

  protected:
    // Assigns the whole list instead of adding to it. "name" is mapped by this class, "id" by the
    // inherited mapping.
    void add_exported_fields() override { exported_fields() = {"id", "name"}; }
};

class TEST_BRANCH;
class TEST_TAG;

// One-to-many to branches, one-to-many through a join table to tags.
class TEST_COMPANY : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;
    void default_create() override {
        RELATED_PK_DB_ENTITY::default_create();
        default_create_exportable();
    }
    std::string name;
    void set_name(const std::string& v) { name = v; }

  protected:
    // Defined in the source file, which keeps the relationship headers out of this one.
    void set_relationships() override;
    void add_exported_fields() override { exported_fields() = {"id", "name"}; }
};

// Many-to-one to its company; two roles of TEST_ROLE.
class TEST_BRANCH : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;
    void default_create() override {
        RELATED_PK_DB_ENTITY::default_create();
        default_create_exportable();
    }
    std::string name;
    void set_name(const std::string& v) { name = v; }

  protected:
    void set_relationships() override;
    void add_exported_fields() override { exported_fields() = {"id", "name"}; }
};

// A label shared by companies: the tag reaches them through a join table, as TEST_COMPANY reaches
// its tags.
class TEST_TAG : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    FIELDS_MAPPING fields_mapping() const override;
    void default_create() override {
        RELATED_PK_DB_ENTITY::default_create();
        default_create_exportable();
    }
    std::string label;
    void set_label(const std::string& v) { label = v; }

  protected:
    void set_relationships() override;
    void add_exported_fields() override { exported_fields() = {"id", "label"}; }
};

// Keyed and exportable, but exporting no column.
class TEST_MUTE : public PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    // There is no fields_mapping override, so only inherited columns are mapped.
    // recreate_test_tables makes no table for this type.
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    void default_create() override {
        PK_DB_ENTITY::default_create();
        default_create_exportable();
    }

  protected:
    void add_exported_fields() override {}
};

}  // namespace ewf::test
