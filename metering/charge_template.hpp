#pragma once
// A named charge profile: its largest charge and the charge readings that make up the
// profile, linked through rows of "charge_template_charge_unit". Stored in "charge_template".
#include <memory>
#include <string>
#include <string_view>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/values/watt.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class CHARGE_TEMPLATE : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static constexpr std::string_view name_field_name = "name";
    static constexpr std::string_view charge_max_field_name = "charge_max";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& v);
    const WATT& charge_max() const { return charge_max_; }
    void set_charge_max(const WATT& v);

    // Through the join table of the default name: this table, "_", the readings' table.
    ONE_TO_MANY_JOIN& charge_unit_relationship();
    bool has_charge_units();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    std::string name_;
    WATT charge_max_;
    RELATIONSHIP_FIELD<ONE_TO_MANY_JOIN> charge_unit_;
};

using CHARGE_TEMPLATE_REF = std::shared_ptr<CHARGE_TEMPLATE>;

}  // namespace ewf
