#pragma once
// A reading in whole watts, stored in "charge_unit". A charge reading may also belong to a
// charge template, through a row of the join table that both sides name.
#include <memory>
#include <string_view>

#include "metering/measure_unit.hpp"
#include "persistence/relationships/many_to_one_join.hpp"
#include "persistence/values/watt.hpp"

namespace ewf {

class CHARGE_UNIT : public MEASURE_UNIT<WATT> {
  public:
    static constexpr std::string_view charge_template_join_table_name = "charge_template_charge_unit";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    MANY_TO_ONE_JOIN& charge_template_relationship();

  protected:
    void set_relationships() override;

  private:
    RELATIONSHIP_FIELD<MANY_TO_ONE_JOIN> charge_template_;
};

using CHARGE_UNIT_REF = std::shared_ptr<CHARGE_UNIT>;

}  // namespace ewf
