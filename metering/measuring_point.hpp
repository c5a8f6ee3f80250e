#pragma once
// A metering point of a consumption sector: a named place with a type (an enumerate) and its
// four lists of readings, one per kind. Stored in "measuring_point".
#include <memory>
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class MEASURING_POINT : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    const std::string& comment() const { return comment_; }
    void set_name(const std::string& v);
    void set_comment(const std::string& v);

    // Declared required, but only recorded: a point without sector is still insertable.
    MANY_TO_ONE& consumption_sector_relationship();
    ONE_TO_MANY& charge_unit_relationship();
    ONE_TO_MANY& tension_unit_relationship();
    ONE_TO_MANY& current_unit_relationship();
    ONE_TO_MANY& energy_unit_relationship();
    IDENTIFIABLE_MANY_TO_ONE& type_relationship();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    ONE_TO_MANY& readings_relationship(RELATIONSHIP_FIELD<ONE_TO_MANY>& field,
                                       const ENTITY_TYPE& reading_type);

    std::string name_;
    std::string comment_;
    RELATIONSHIP_FIELD<MANY_TO_ONE> consumption_sector_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> charge_units_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> tension_units_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> current_units_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> energy_units_;
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> type_;
};

using MEASURING_POINT_REF = std::shared_ptr<MEASURING_POINT>;

}  // namespace ewf
