#pragma once
// A consumption sector of a branch; measuring points belong to it. Stored in
// "consumption_sector".
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class CONSUMPTION_SECTOR : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& v);

    // Declared required, but only recorded: a sector without branch is still insertable.
    MANY_TO_ONE& branch_relationship();
    ONE_TO_MANY& measuring_point_relationship();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    std::string name_;
    RELATIONSHIP_FIELD<MANY_TO_ONE> branch_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> measuring_points_;
};

using CONSUMPTION_SECTOR_REF = std::shared_ptr<CONSUMPTION_SECTOR>;

}  // namespace ewf
