/*
 * Extends an invoice with a billed electricity amount and one-to-one links to a consumption sector
 * and a rate. The links are built through their getters, and registration then takes them over.
 */
#include "reference/electricity_invoice.hpp"

#include "platform/time/date_time.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/electricity_rate.hpp"

namespace ewf {

const ENTITY_TYPE& ELECTRICITY_INVOICE::descriptor() {
    static const ENTITY_TYPE type{{"ELECTRICITY_INVOICE", &INVOICE::descriptor().type}, "", [] {
                                      return ENTITY_REF(make_entity<ELECTRICITY_INVOICE>());
                                  }};
    return type;
}

void ELECTRICITY_INVOICE::default_create() {
    // The date is today in UTC, which near midnight can differ from the server's local day. The
    // two bases stand side by side, so the creation step of each is called explicitly.
    set_date(DATE_TIME::now_utc().date());
    RELATED_PK_DB_ENTITY::default_create();
    invoice_default_create();
}

FIELDS_MAPPING ELECTRICITY_INVOICE::fields_mapping() const {
    // Starting from the invoice's mapping keeps its columns; only the amount is added.
    FIELDS_MAPPING mapping = INVOICE::fields_mapping();
    mapping.add("electricity_amount", *this, &ELECTRICITY_INVOICE::set_electricity_amount,
                electricity_amount_);
    return mapping;
}

void ELECTRICITY_INVOICE::set_electricity_amount(std::uint64_t v) {
    electricity_amount_ = v;
    ensure(electricity_amount_ == v, "electricity_amount = v");
}

ONE_TO_ONE& ELECTRICITY_INVOICE::consumption_sector_relationship() {
    return consumption_sector_.get([this] {
        auto relationship = new_relationship<ONE_TO_ONE>(CONSUMPTION_SECTOR::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

ONE_TO_ONE& ELECTRICITY_INVOICE::electricity_rate_relationship() {
    return electricity_rate_.get([this] {
        auto relationship = new_relationship<ONE_TO_ONE>(ELECTRICITY_RATE::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

void ELECTRICITY_INVOICE::set_relationships() {
    // Both fields are reset before either getter runs, so new objects are registered, the sector
    // first and the rate second.
    consumption_sector_.reset();
    electricity_rate_.reset();
    consumption_sector_relationship();
    add_relationship(consumption_sector_.release_for_registration());
    electricity_rate_relationship();
    add_relationship(electricity_rate_.release_for_registration());
}

}  // namespace ewf
