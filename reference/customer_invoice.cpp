/*
 * Computes a customer's electricity invoice from its consumption and from three loaded relations:
 * the branch gives the discount, the rate gives the price per unit, and the UF converts the price.
 * The figures build on each other, from the rate sum to the discounted price, then the net total,
 * the tax and the gross total. Nothing is cached, so each figure follows the current values and
 * links. The relations must be loaded beforehand, since the figures only read links that exist.
 * For one configured branch, a UF value from the settings replaces the linked one.
 */
#include "reference/customer_invoice.hpp"

#include <optional>

#include "base/app_configuration.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/whole_number.hpp"
#include "platform/time/date_time.hpp"
#include "reference/branch.hpp"
#include "reference/electricity_rate.hpp"

namespace ewf {

namespace {
std::optional<std::string> setting(std::string_view key) {
    return APP_CONFIGURATION::app_instance().configuration_value(key);
}

bool has_setting(std::string_view key) {
    return setting(key).has_value();
}

// The loaded related entity of a to-one link, or none.
template <typename Related>
std::shared_ptr<Related> loaded(const MANY_TO_ONE* link) {
    // Null comes back in three cases: no link, nothing loaded on it, or an entity of another type.
    return link == nullptr ? nullptr : std::dynamic_pointer_cast<Related>(link->secondary());
}

// The loaded related entity, required under `tag`. While another contract is being evaluated
// the precondition is skipped, as every inner contract is; a missing entity then still fails
// under the tag instead of being read through.
template <typename Related>
std::shared_ptr<Related> required_loaded(const MANY_TO_ONE* link, std::string_view tag) {
    std::shared_ptr<Related> related = loaded<Related>(link);
    require(related != nullptr, tag);
    if (related == nullptr) contract_failed(contract_kind::precondition, tag, code_location::current());
    return related;
}
}  // namespace

const ENTITY_TYPE& CUSTOMER_INVOICE::descriptor() {
    static const ENTITY_TYPE type{
        {"CUSTOMER_INVOICE"}, "", [] { return ENTITY_REF(make_entity<CUSTOMER_INVOICE>()); }};
    return type;
}

void CUSTOMER_INVOICE::default_create() {
    // A new invoice is dated today in local time.
    a_date_ = DATE_TIME::now_local().date();
    name_.clear();
    consumption_amount_ = K_WATT_H::make_from_real_64(0);
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
    // Checked last, once this class and its base are both reset.
    check_invariant();
}

FIELDS_MAPPING CUSTOMER_INVOICE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("name", *this, &CUSTOMER_INVOICE::set_name, name_);
    mapping.add("a_date", *this, &CUSTOMER_INVOICE::set_date, a_date_);
    mapping.add("consumption_amount", *this, &CUSTOMER_INVOICE::set_consumption_amount, consumption_amount_);
    return mapping;
}

void CUSTOMER_INVOICE::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
    check_invariant();
}

void CUSTOMER_INVOICE::set_date(const DATE& v) {
    a_date_ = v;
    ensure(a_date_ == v, "a_date = v");
    check_invariant();
}

void CUSTOMER_INVOICE::set_consumption_amount(const K_WATT_H& v) {
    consumption_amount_ = v;
    ensure(consumption_amount_ == v, "consumption_amount = v");
    check_invariant();
}

void CUSTOMER_INVOICE::check_invariant() const {
    // Zero is allowed; a negative amount fails, and so does NaN, as it compares false.
    invariant(consumption_amount_.item() >= 0.0, "consumption_amount >= 0.0");
}

MANY_TO_ONE& CUSTOMER_INVOICE::uf_relationship() {
    return uf_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(UF::descriptor());
        relationship->make(this, true);
        return relationship;
    });
}

MANY_TO_ONE& CUSTOMER_INVOICE::electricity_rate_relationship() {
    return electricity_rate_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(ELECTRICITY_RATE::descriptor());
        // The rate is not declared required, yet the price figures fail without a loaded one.
        relationship->make(this, false);
        return relationship;
    });
}

MANY_TO_ONE& CUSTOMER_INVOICE::branch_relationship() {
    return branch_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(BRANCH::descriptor());
        relationship->make(this, true);
        return relationship;
    });
}

void CUSTOMER_INVOICE::set_relationships() {
    uf_.reset();
    electricity_rate_.reset();
    branch_.reset();
    uf_relationship();
    add_relationship(uf_.release_for_registration());
    electricity_rate_relationship();
    add_relationship(electricity_rate_.release_for_registration());
    branch_relationship();
    add_relationship(branch_.release_for_registration());
}

void CUSTOMER_INVOICE::add_exported_fields() {
    for (std::string_view name : {"id", "name", "a_date", "consumption_amount"}) {
        exported_fields().emplace_back(name);
    }
}

// ---- Figures

const BRANCH& CUSTOMER_INVOICE::loaded_branch() const {
    // Reads the existing link because a const method cannot build one. The returned reference
    // relies on the link continuing to hold the branch.
    return *required_loaded<BRANCH>(branch_.existing(), "attached branch_relationship");
}

const ELECTRICITY_RATE& CUSTOMER_INVOICE::loaded_rate() const {
    return *required_loaded<ELECTRICITY_RATE>(electricity_rate_.existing(),
                                              "attached electricity_rate_relationship");
}

std::int64_t CUSTOMER_INVOICE::branch_pk() const {
    return loaded_branch().primary_key();
}

float CUSTOMER_INVOICE::discount_factor() const {
    // Zero is excluded, and zero is what a new branch starts with, so its factor must be set
    // before an invoice can be priced.
    const float result = loaded_branch().discount_factor();
    // A fraction of the price, yet the bound is 100; NaN fails it.
    ensure(result <= 100.0f && result > 0.0f, "Result <= 100 and Result > 0");
    return result;
}

double CUSTOMER_INVOICE::electricity_rate_value() const {
    const ELECTRICITY_RATE& rate = loaded_rate();
    // The three parts are added in float and widened only at the end; adding them as doubles could
    // change the last digits of every total.
    float sum = rate.energy_rate() + rate.public_service_rate();
    sum = sum + rate.main_transmission_rate();
    return static_cast<double>(sum);
}

// Price of one unit after the discount: with rates adding up to 100 and a factor of 0.25, 100 *
// 0.75 = 75.
double CUSTOMER_INVOICE::clp_for_kwh() const {
    const double rate_value = electricity_rate_value();
    const float remaining = 1.0f - discount_factor();
    return rate_value * static_cast<double>(remaining);
}

// Continuing with 200 units: 200 * 75 = 15000.
double CUSTOMER_INVOICE::total_without_vat() const {
    return consumption_amount_.to_real_64() * clp_for_kwh();
}

// The tax setting is used as a fraction, not a percentage: 0.25 on 15000 gives 3750, and
// total_with_vat then gives 18750.
double CUSTOMER_INVOICE::total_vat() const {
    const double vat = static_cast<double>(APP_CONFIGURATION::vat());
    return vat * total_without_vat();
}

double CUSTOMER_INVOICE::total_with_vat() const {
    return total_without_vat() + total_vat();
}

// The full rate, before the branch's discount.
double CUSTOMER_INVOICE::distribution_company_price() const {
    return electricity_rate_value();
}

// What the customer saves against the full rate: 0.25 * (200 * 100) = 5000, the gap between 20000
// and the net 15000.
double CUSTOMER_INVOICE::zem_discount() const {
    const double consumption = consumption_amount_.to_real_64();
    const double rate_value = electricity_rate_value();
    const float factor = discount_factor();
    return static_cast<double>(factor) * (consumption * rate_value);
}

bool CUSTOMER_INVOICE::is_san_teluvia() const {
    // The key must be configured even for invoices of other branches, as the answer depends on it.
    require([] { return has_setting(fixed_uf_branch_key); }, "attached {");
    return is_fixed_uf_branch();
}

// The test without its precondition, as the precondition of `uf` evaluates it: a missing
// setting is logged and answers false. There the conversion's precondition is skipped too, so a
// setting that is no integer answers false as well; the body's own test then fails under it.
bool CUSTOMER_INVOICE::is_fixed_uf_branch() const {
    const std::optional<std::string> text = setting(fixed_uf_branch_key);
    if (!text) {
        logger().write_error("Key s-teluvia-branch-pk not found into json file");
        return false;
    }
    const std::optional<std::int64_t> key = whole_number<std::int64_t>(*text);
    require(key.has_value(), "is_integer_64");
    // The key is tested first, so the branch is read only when the setting holds a whole number;
    // "42" matches the branch with primary key 42.
    return key.has_value() && *key == branch_pk();
}

UF_REF CUSTOMER_INVOICE::uf() const {
    // The linked UF is demanded even when the fixed one is about to replace it.
    UF_REF linked = required_loaded<UF>(uf_.existing(), "attached uf_relationship");
    // The value setting is needed only for the configured branch; other invoices pass without it.
    require([this] { return !is_san_teluvia() || has_setting(fixed_uf_value_key); },
            "is_san_teluvia implies attached {");
    if (is_san_teluvia()) return fixed_uf();
    return linked;
}

UF_REF CUSTOMER_INVOICE::fixed_uf() const {
    // A new entity on each call, linked to nothing, so the invoice's own UF stays unchanged.
    UF_REF fixed = make_entity<UF>();
    const std::optional<std::string> text = setting(fixed_uf_value_key);
    check(text.has_value(), "s_teluvia_uf_value_not_found");
    const std::optional<double> value = real_from_text(*text);
    require(value.has_value(), "represents_a_double");
    fixed->set_item(*value);
    // Dated like the invoice, so it stands in for the UF of that day.
    fixed->set_date(a_date_);
    return fixed;
}

// The discounted unit price expressed in UF: a price of 75 with a UF of 30000 gives 0.0025. The
// price comes first, so a missing rate or branch is reported before a missing UF.
double CUSTOMER_INVOICE::uf_for_kwh() const {
    const double price = clp_for_kwh();
    const UF_REF pricing_uf = uf();
    return price / pricing_uf->item();
}

DATE CUSTOMER_INVOICE::due_to_date() const {
    // Adding the month on the date handles the turn of the year: an invoice of 10 December is due
    // on 15 January of the next year. The invoice's own day is then dropped.
    const DATE next_month = a_date_.add_months(1);
    return DATE(next_month.year(), next_month.month(), 15);
}

}  // namespace ewf
