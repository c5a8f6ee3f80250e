#pragma once
// The invoice for electricity supplied to a consumption sector at an electricity rate: an
// invoice with the billed electricity amount. Stored in "electricity_invoice", its keys drawn
// from the sequence of "invoice".
#include <cstdint>
#include <memory>

#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "reference/invoice.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class ELECTRICITY_INVOICE : public INVOICE, public RELATED_PK_DB_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    std::uint64_t electricity_amount() const { return electricity_amount_; }
    void set_electricity_amount(std::uint64_t v);

    ONE_TO_ONE& consumption_sector_relationship();
    ONE_TO_ONE& electricity_rate_relationship();

    // The key of a new row is read back from the invoices' sequence.
    std::string sequence_name() const override { return INVOICE::descriptor().table_name(); }

  protected:
    void set_relationships() override;

  private:
    std::uint64_t electricity_amount_ = 0;
    RELATIONSHIP_FIELD<ONE_TO_ONE> consumption_sector_;
    RELATIONSHIP_FIELD<ONE_TO_ONE> electricity_rate_;
};

using ELECTRICITY_INVOICE_REF = std::shared_ptr<ELECTRICITY_INVOICE>;

}  // namespace ewf
