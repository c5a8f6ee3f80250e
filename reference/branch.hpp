#pragma once
// A branch of a company, with the discount factor its customer invoices apply; its
// consumption sectors point at it. Stored in "branch".
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class BRANCH : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    float discount_factor() const { return discount_factor_; }
    void set_name(const std::string& v);
    void set_discount_factor(float v);

    MANY_TO_ONE& company_relationship();
    ONE_TO_MANY& consumption_sectors_relationship();

    // The inherited rule, then a name and a stored company: the one required link enforced.
    bool valid_for_insert() const override;

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    std::string name_;
    float discount_factor_ = 0;
    RELATIONSHIP_FIELD<MANY_TO_ONE> company_;
    RELATIONSHIP_FIELD<ONE_TO_MANY> consumption_sectors_;
};

using BRANCH_REF = std::shared_ptr<BRANCH>;

}  // namespace ewf
