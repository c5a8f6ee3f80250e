#pragma once
// A price of electricity of a distribution company for an electricity type and a city over a
// validity period; its three rates add up to the price per kilowatt-hour of an invoice.
// Stored in "electricity_rate".
#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "platform/time/date.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class ELECTRICITY_RATE : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    float energy_rate() const { return energy_rate_; }
    float main_transmission_rate() const { return main_transmission_rate_; }
    float public_service_rate() const { return public_service_rate_; }
    const DATE& validity_start_date() const { return validity_start_date_; }
    const DATE& validity_end_date() const { return validity_end_date_; }

    // Each setter evaluates the class invariant when it returns: no rate is negative or NaN.
    void set_energy_rate(float v);
    void set_main_transmission_rate(float v);
    void set_public_service_rate(float v);
    void set_validity_start_date(const DATE& v);
    void set_validity_end_date(const DATE& v);

    IDENTIFIABLE_MANY_TO_ONE& city_relationship();
    IDENTIFIABLE_MANY_TO_ONE& electricity_type_relationship();
    MANY_TO_ONE& distribution_company_relationship();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    void check_invariant() const;

    float energy_rate_ = 0;
    float main_transmission_rate_ = 0;
    float public_service_rate_ = 0;
    DATE validity_start_date_{1970, 1, 1};
    DATE validity_end_date_{1970, 1, 1};
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> city_;
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> electricity_type_;
    RELATIONSHIP_FIELD<MANY_TO_ONE> distribution_company_;
};

using ELECTRICITY_RATE_REF = std::shared_ptr<ELECTRICITY_RATE>;

}  // namespace ewf
