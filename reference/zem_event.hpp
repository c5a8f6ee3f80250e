#pragma once
// An event: a title, a text, when it was submitted and when it happened, a status (an
// enumerate) and any number of linked records of other types, each kept as a row of
// "event_entity". Stored in "event"; its name on the wire stays "zem_event".
#include <memory>
#include <string>
#include <string_view>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class ENUMERATE;

class ZEM_EVENT : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static constexpr std::string_view event_table_name = "event";
    static constexpr std::string_view entities_join_table_name = "event_entity";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    // The related type of the linked records: keyed entities of any type, with no default
    // instance, so no generic load or store reaches them.
    static const ENTITY_TYPE& linked_entity_type();

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& title() const { return title_; }
    const WIDE_TEXT& content() const { return content_; }
    const DATE_TIME& submited_date_time() const { return submited_date_time_; }
    const DATE_TIME& happening_date_time() const { return happening_date_time_; }
    void set_title(const std::string& v);
    void set_content(const WIDE_TEXT& v);
    void set_submited_date_time(const DATE_TIME& v);
    void set_happening_date_time(const DATE_TIME& v);

    void set_status(std::shared_ptr<ENUMERATE> v);
    void add_entity(ENTITY_REF an_entity);
    // Links the record that an object with a number "id" and a string "class" names.
    void add_entity_from_json_o(const JSON_VALUE& object);

    IDENTIFIABLE_MANY_TO_ONE& status_relationship();
    ONE_TO_MANY_JOIN& entities_relationship();

    // The generic reading, then the status by its name and the linked records.
    void set_from_json(std::string_view json_text) override;

    // The inherited rule, a title, a stored status and stored linked records.
    bool valid_for_insert() const override;

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    void set_status_from_json_o(const JSON_VALUE& status);
    void add_entities_from_json(const JSON_VALUE& entities);

    std::string title_;
    WIDE_TEXT content_;
    DATE_TIME submited_date_time_{1970, 1, 1};
    DATE_TIME happening_date_time_{1970, 1, 1};
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> status_;
    RELATIONSHIP_FIELD<ONE_TO_MANY_JOIN> entities_;
};

using ZEM_EVENT_REF = std::shared_ptr<ZEM_EVENT>;

}  // namespace ewf
