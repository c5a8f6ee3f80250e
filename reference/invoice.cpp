/*
 * Gives an invoice its creation state and maps its date and amount to columns, with each setter
 * confirming the value it stored.
 */
#include "reference/invoice.hpp"

#include "platform/time/date_time.hpp"

namespace ewf {

const ENTITY_TYPE& INVOICE::descriptor() {
    static const ENTITY_TYPE type{{"INVOICE"}, "", [] { return ENTITY_REF(make_entity<INVOICE>()); }};
    return type;
}

void INVOICE::default_create() {
    invoice_default_create();
}

void INVOICE::invoice_default_create() {
    date_ = DATE_TIME::now_utc().date();
    // The qualified call bypasses virtual dispatch, so it cannot come back into default_create().
    // The amount is left alone; its 0 comes from the field's initialiser.
    DB_ENTITY::default_create();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db(), "not exists_in_db");
}

FIELDS_MAPPING INVOICE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("a_date", *this, &INVOICE::set_date, date_);
    mapping.add("amount", *this, &INVOICE::set_amount, amount_);
    return mapping;
}

void INVOICE::set_date(const DATE& v) {
    date_ = v;
    ensure(date_ == v, "date = v");
}

void INVOICE::set_amount(std::uint64_t v) {
    amount_ = v;
    ensure(amount_ == v, "amount = v");
}

}  // namespace ewf
