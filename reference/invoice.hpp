#pragma once
// A dated amount: the plain invoice, stored in "invoice", whose key sequence also numbers the
// electricity invoices. It has no route and no service of its own.
#include <cstdint>
#include <memory>

#include "persistence/entities/pk_db_entity.hpp"
#include "platform/time/date.hpp"

namespace ewf {

class INVOICE : public virtual PK_DB_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    // Dated today by the UTC clock, amount 0.
    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const DATE& date() const { return date_; }
    std::uint64_t amount() const { return amount_; }
    void set_date(const DATE& v);
    void set_amount(std::uint64_t v);

  protected:
    // The invoice's own creation, run by heirs after theirs.
    void invoice_default_create();

  private:
    DATE date_{1970, 1, 1};
    std::uint64_t amount_ = 0;
};

using INVOICE_REF = std::shared_ptr<INVOICE>;

}  // namespace ewf
