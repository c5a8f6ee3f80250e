#pragma once
// A company that owns electricity rates. It keeps every column of a company but registers
// only its rates: no branches, no billing city. Stored in "distribution_company".
#include "reference/company.hpp"

namespace ewf {

class DISTRIBUTION_COMPANY : public COMPANY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    ONE_TO_MANY& electricity_rates_relationship();

  protected:
    void set_relationships() override;

  private:
    RELATIONSHIP_FIELD<ONE_TO_MANY> electricity_rates_;
};

using DISTRIBUTION_COMPANY_REF = std::shared_ptr<DISTRIBUTION_COMPANY>;

}  // namespace ewf
