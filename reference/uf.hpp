#pragma once
// A dated value of the UF, the unit in which a customer invoice also states its price per
// kilowatt-hour; customer invoices point at one. Stored in "uf", the value in the column "value".
#include <memory>
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/time/date.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class UF : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static constexpr std::string_view item_field_name = "value";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    // Value 0, today's date by the UTC clock, the empty name.
    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    const DATE& a_date() const { return a_date_; }
    double item() const { return item_; }

    void set_name(const std::string& v);
    void set_date(const DATE& v);
    // Precondition "valid_value (v)": a negative value or NaN is refused, the old one kept.
    void set_item(double v);
    static bool valid_value(double v) { return v >= 0; }

    // The value as "%.17g", a blank, then the columns.
    std::string out() const override;

    ONE_TO_MANY& customer_invoices_relationship();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    void check_invariant() const;

    std::string name_;
    DATE a_date_{1970, 1, 1};
    double item_ = 0;
    RELATIONSHIP_FIELD<ONE_TO_MANY> customer_invoices_;
};

using UF_REF = std::shared_ptr<UF>;

}  // namespace ewf
