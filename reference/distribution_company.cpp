/*
 * Defines a company type whose only registered relationship is its electricity rates, built
 * through a getter and then handed over.
 */
#include "reference/distribution_company.hpp"

#include "reference/electricity_rate.hpp"

namespace ewf {

const ENTITY_TYPE& DISTRIBUTION_COMPANY::descriptor() {
    static const ENTITY_TYPE type{{"DISTRIBUTION_COMPANY", &COMPANY::descriptor().type}, "", [] {
                                      return ENTITY_REF(make_entity<DISTRIBUTION_COMPANY>());
                                  }};
    return type;
}

ONE_TO_MANY& DISTRIBUTION_COMPANY::electricity_rates_relationship() {
    return electricity_rates_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY>(ELECTRICITY_RATE::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

void DISTRIBUTION_COMPANY::set_relationships() {
    // The parent's version is not called, which keeps its relationships out. Resetting before the
    // getter runs makes it build a new object for registration.
    electricity_rates_.reset();
    electricity_rates_relationship();
    add_relationship(electricity_rates_.release_for_registration());
}

}  // namespace ewf
