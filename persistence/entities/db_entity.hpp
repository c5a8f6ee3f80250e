#pragma once
// Base of every stored entity: its columns (built afresh on each call), the names that rows,
// JSON and statements leave alone, its outcome state, and its JSON face.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fallible.hpp"
#include "persistence/entities/entity_type.hpp"
#include "persistence/entities/fields_mapping.hpp"
#include "persistence/entities/json_zem_entity.hpp"
#include "persistence/entities/result_row.hpp"
#include "platform/json/json_value.hpp"

namespace ewf {

bool list_has(const std::vector<std::string>& list, std::string_view name);

class DB_ENTITY : public FALLIBLE, public JSON_ZEM_ENTITY {
  public:
    // The dynamic type's descriptor.
    virtual const ENTITY_TYPE& entity_type() const = 0;
    std::string class_for_logger() const override { return std::string(entity_type().class_name()); }

    // Creation procedure, run after construction so that it dispatches on the dynamic type.
    virtual void default_create();

    virtual FIELDS_MAPPING fields_mapping() const { return {}; }
    // The mapping's column names are the same for every instance: its type knows them.
    bool fields_mapping_has(std::string_view name) const {
        return list_has(entity_type().field_names(*this), name);
    }

    const std::vector<std::string>& invalid_field_names_for_setter() const {
        return invalid_field_names_for_setter_.items();
    }
    std::vector<std::string>& invalid_field_names_for_setter() {
        return invalid_field_names_for_setter_.items();
    }
    const std::vector<std::string>& db_unstored_field_names() const {
        return db_unstored_field_names_.items();
    }
    std::vector<std::string>& db_unstored_field_names() { return db_unstored_field_names_.items(); }
    const std::vector<std::string>& json_unexported_field_names() const { return unexported_field_names(); }
    std::vector<std::string>& json_unexported_field_names() { return unexported_field_names(); }
    bool exists_in_db() const { return exists_in_db_; }

    void set_invalid_field_names_for_setter();
    void call_setter_from_db_field_name(std::string_view name, const FIELD_VALUE& value);
    void call_setter_from_vorel_field_name(std::string_view name, const FIELD_VALUE& value);

    // Sets the fields from the source's current row.
    virtual void set_from_db_service(const RESULT_ROW_SOURCE& source);

    virtual std::string table_name() const { return entity_type().table_name(); }
    const std::string& class_name_lowercase() const { return entity_type().class_name_lowercase(); }
    std::string json_object_name() const { return class_name_lowercase(); }

    virtual bool valid_for_insert() const { return true; }
    virtual bool valid_for_update() const { return true; }
    virtual bool valid_for_delete() const { return true; }

    // Every mapped field set to a random value of its kind (for test data).
    virtual void set_random_for_update();
    virtual void set_random_for_insert();

    // "name:value|" per mapped field, each value cut as bounded_echo cuts it: log lines print it.
    std::string out() const override;

    virtual JSON_VALUE to_json();
    // The compact text of to_json, appended to `out`.
    virtual void write_json(std::string& out);
    std::string to_json_string();
    virtual void set_from_json(std::string_view json_text);
    void set_from_json_object(const JSON_VALUE& object);

  protected:
    // Columns as JSON members, in mapping order.
    JSON_VALUE columns_to_json() const;
    // The same as the public ones, with a mapping made once for several fields: its setters
    // write this entity whatever values it was made with.
    void call_setter_from_db_field_name(const FIELDS_MAPPING& mapping, std::string_view name,
                                        const FIELD_VALUE& value);
    void call_setter_from_vorel_field_name(const FIELDS_MAPPING& mapping, std::string_view name,
                                           const FIELD_VALUE& value);

  private:
    LAZY_LIST<std::string> invalid_field_names_for_setter_;
    LAZY_LIST<std::string> db_unstored_field_names_;
    bool exists_in_db_ = false;
};

using ENTITY_REF = std::shared_ptr<DB_ENTITY>;

// Creation procedures of every entity type, as factories (two-phase creation).
template <typename Entity>
std::shared_ptr<Entity> make_entity() {
    auto entity = std::make_shared<Entity>();
    entity->default_create();
    return entity;
}

template <typename Entity>
std::shared_ptr<Entity> make_entity_from_db_service(const RESULT_ROW_SOURCE& source) {
    auto entity = make_entity<Entity>();
    entity->set_from_db_service(source);
    return entity;
}

template <typename Entity>
std::shared_ptr<Entity> make_entity_from_json(std::string_view json_text) {
    auto entity = make_entity<Entity>();
    entity->set_from_json(json_text);
    return entity;
}

template <typename Entity>
std::shared_ptr<Entity> make_entity_from_json_object(const JSON_VALUE& object) {
    auto entity = make_entity<Entity>();
    entity->set_from_json_object(object);
    return entity;
}

}  // namespace ewf
