#pragma once
// The energy one branch consumed in a billing period, with the UF value and the electricity
// rate that price it. Stored in "customer_invoice"; its billing figures are computed on demand
// from the related entities loaded with it, in the widths the billing rules fix: rates,
// discount factor and VAT rate are 32-bit reals, consumption, UF value and figures 64-bit.
#include <cstdint>
#include <memory>
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "platform/time/date.hpp"
#include "reference/relationship_field.hpp"
#include "reference/uf.hpp"

namespace ewf {

class BRANCH;
class ELECTRICITY_RATE;

class CUSTOMER_INVOICE : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    // The branch priced with a fixed UF value, and that value.
    static constexpr std::string_view fixed_uf_branch_key = "s-teluvia-branch-pk";
    static constexpr std::string_view fixed_uf_value_key = "s-teluvia-uf-value";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    // Dated today by the server's local clock, unlike the other records (UTC).
    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    const K_WATT_H& consumption_amount() const { return consumption_amount_; }
    const DATE& a_date() const { return a_date_; }
    void set_name(const std::string& v);
    void set_date(const DATE& v);
    void set_consumption_amount(const K_WATT_H& v);

    MANY_TO_ONE& uf_relationship();
    MANY_TO_ONE& electricity_rate_relationship();
    MANY_TO_ONE& branch_relationship();

    // Figures. Each requires the related entities it reads to be loaded (the tags name them).
    std::int64_t branch_pk() const;
    // Postcondition "Result <= 100 and Result > 0".
    float discount_factor() const;
    double electricity_rate_value() const;
    double clp_for_kwh() const;
    double total_without_vat() const;
    double total_vat() const;
    double total_with_vat() const;
    double distribution_company_price() const;
    double zem_discount() const;
    // The loaded UF, or for the fixed-UF branch a new one holding the configured value.
    UF_REF uf() const;
    // Not finite when the UF's value is 0.
    double uf_for_kwh() const;
    // Precondition "attached {": the setting of the fixed-UF branch exists.
    bool is_san_teluvia() const;
    // The 15th of the month after the invoice's month.
    DATE due_to_date() const;

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    const BRANCH& loaded_branch() const;
    const ELECTRICITY_RATE& loaded_rate() const;
    bool is_fixed_uf_branch() const;
    UF_REF fixed_uf() const;
    void check_invariant() const;

    std::string name_;
    K_WATT_H consumption_amount_;
    DATE a_date_{1970, 1, 1};
    RELATIONSHIP_FIELD<MANY_TO_ONE> uf_;
    RELATIONSHIP_FIELD<MANY_TO_ONE> electricity_rate_;
    RELATIONSHIP_FIELD<MANY_TO_ONE> branch_;
};

using CUSTOMER_INVOICE_REF = std::shared_ptr<CUSTOMER_INVOICE>;

}  // namespace ewf
