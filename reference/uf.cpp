/*
 * Keeps a named, dated value that is never negative, and maps it to columns. Setters store,
 * confirm and then recheck the invariant, so a new way of changing the value should do the same.
 * The link to customer invoices is made on demand and handed to the entity when relationships are
 * set up.
 */
#include "reference/uf.hpp"

#include "persistence/values/real_text.hpp"
#include "platform/time/date_time.hpp"
#include "reference/customer_invoice.hpp"

namespace ewf {

const ENTITY_TYPE& UF::descriptor() {
    static const ENTITY_TYPE type{{"UF"}, "", [] { return ENTITY_REF(make_entity<UF>()); }};
    return type;
}

void UF::default_create() {
    set_item(0);
    a_date_ = DATE_TIME::now_utc().date();
    name_.clear();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
    check_invariant();
}

FIELDS_MAPPING UF::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &UF::set_name, name_);
    mapping.add("a_date", *this, &UF::set_date, a_date_);
    mapping.add(std::string(item_field_name), *this, &UF::set_item, item_);
    return mapping;
}

void UF::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
    check_invariant();
}

void UF::set_date(const DATE& v) {
    a_date_ = v;
    ensure(a_date_ == v, "a_date = v");
    check_invariant();
}

void UF::set_item(double v) {
    require(valid_value(v), "valid_value (v)");
    item_ = v;
    ensure(item_ == v, "item = v");
    check_invariant();
}

void UF::check_invariant() const {
    // Comparison with NaN is false, so v >= 0 rejects NaN as well as negative numbers.
    invariant(valid_value(item_), "valid_value (item)");
}

std::string UF::out() const {
    std::string text = real_text_17g(item_) + " " + DB_ENTITY::out();
    ensure(!text.empty(), "out_not_void");
    return text;
}

ONE_TO_MANY& UF::customer_invoices_relationship() {
    return customer_invoices_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY>(CUSTOMER_INVOICE::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

void UF::set_relationships() {
    // The order matters: reset() forgets a link registered earlier, the next call makes a new one
    // if none is waiting, and the release hands it over. Without the reset, a second run would own
    // nothing and fail "registered_once".
    customer_invoices_.reset();
    customer_invoices_relationship();
    add_relationship(customer_invoices_.release_for_registration());
}

void UF::add_exported_fields() {
    for (std::string_view name : {"id", "name", "a_date", "value"}) exported_fields().emplace_back(name);
}

}  // namespace ewf
