/*
 * Holds three price components with a validity period, and links them to a city, an electricity
 * type and a distribution company. Every setter stores its value, confirms the copy and then
 * evaluates the shared invariant on all three rates, so the object is checked as a whole after
 * each change. The column mapping passes the same setters on, so values assigned through it meet
 * the same checks.
 */
#include "reference/electricity_rate.hpp"

#include <cstring>

#include "platform/time/date_time.hpp"
#include "reference/distribution_company.hpp"
#include "reference/enumerate.hpp"

namespace ewf {

namespace {
// NaN equals itself here, so that the invariant, not the setter's own check, refuses it.
bool same_real(float a, float b) {
    // Comparing bytes also tells 0.0 from -0.0, which is harmless here because the stored value is
    // a plain copy of the argument.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

const ENTITY_TYPE& ELECTRICITY_RATE::descriptor() {
    static const ENTITY_TYPE type{
        {"ELECTRICITY_RATE"}, "", [] { return ENTITY_REF(make_entity<ELECTRICITY_RATE>()); }};
    return type;
}

void ELECTRICITY_RATE::default_create() {
    // The fields are assigned directly rather than through the setters, so the invariant is
    // evaluated once, after both bases are initialised. The validity period starts and ends on the
    // current UTC day.
    energy_rate_ = 0;
    main_transmission_rate_ = 0;
    public_service_rate_ = 0;
    validity_start_date_ = DATE_TIME::now_utc().date();
    validity_end_date_ = DATE_TIME::now_utc().date();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
    check_invariant();
}

FIELDS_MAPPING ELECTRICITY_RATE::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("energy_rate", *this, &ELECTRICITY_RATE::set_energy_rate, energy_rate_);
    mapping.add("main_transmission_rate", *this, &ELECTRICITY_RATE::set_main_transmission_rate,
                main_transmission_rate_);
    mapping.add("public_service_rate", *this, &ELECTRICITY_RATE::set_public_service_rate,
                public_service_rate_);
    mapping.add("validity_start_date", *this, &ELECTRICITY_RATE::set_validity_start_date,
                validity_start_date_);
    mapping.add("validity_end_date", *this, &ELECTRICITY_RATE::set_validity_end_date, validity_end_date_);
    return mapping;
}

void ELECTRICITY_RATE::set_energy_rate(float v) {
    // With -0.5 the copy check passes and the invariant then fails, so the failure names the
    // broken rule and not the assignment.
    energy_rate_ = v;
    ensure(same_real(energy_rate_, v), "energy_rate = v");
    check_invariant();
}

void ELECTRICITY_RATE::set_main_transmission_rate(float v) {
    main_transmission_rate_ = v;
    ensure(same_real(main_transmission_rate_, v), "main_transmission_rate = v");
    check_invariant();
}

void ELECTRICITY_RATE::set_public_service_rate(float v) {
    public_service_rate_ = v;
    ensure(same_real(public_service_rate_, v), "public_service_rate = v");
    check_invariant();
}

void ELECTRICITY_RATE::set_validity_start_date(const DATE& v) {
    // The invariant covers the rates only. No order between the two dates is enforced, so a caller
    // moving the whole period may set either end first.
    validity_start_date_ = v;
    ensure(validity_start_date_ == v, "validity_start_date = v");
    check_invariant();
}

void ELECTRICITY_RATE::set_validity_end_date(const DATE& v) {
    validity_end_date_ = v;
    ensure(validity_end_date_ == v, "validity_end_date = v");
    check_invariant();
}

void ELECTRICITY_RATE::check_invariant() const {
    // A NaN rate fails like a negative one: the comparison is false.
    invariant(energy_rate_ >= 0.0f, "energy_rate >= 0.0");
    invariant(main_transmission_rate_ >= 0.0f, "main_transmission_rate >= 0.0");
    invariant(public_service_rate_ >= 0.0f, "public_service_rate >= 0.0");
}

IDENTIFIABLE_MANY_TO_ONE& ELECTRICITY_RATE::city_relationship() {
    return city_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        // City and electricity type both point to the enumerate entity, so each needs its own
        // relationship name and key column to be told apart. The distribution company is the only
        // link to its type and needs neither.
        relationship->make_identifiable(this, false, "city", "city_id");
        return relationship;
    });
}

IDENTIFIABLE_MANY_TO_ONE& ELECTRICITY_RATE::electricity_type_relationship() {
    return electricity_type_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        relationship->make_identifiable(this, false, "electricity_type", "electricity_type_id");
        return relationship;
    });
}

MANY_TO_ONE& ELECTRICITY_RATE::distribution_company_relationship() {
    return distribution_company_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(DISTRIBUTION_COMPANY::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

void ELECTRICITY_RATE::set_relationships() {
    // All three fields are cleared first, so each getter builds a new object, which is released to
    // the entity straight away.
    city_.reset();
    electricity_type_.reset();
    distribution_company_.reset();
    city_relationship();
    add_relationship(city_.release_for_registration());
    electricity_type_relationship();
    add_relationship(electricity_type_.release_for_registration());
    distribution_company_relationship();
    add_relationship(distribution_company_.release_for_registration());
}

void ELECTRICITY_RATE::add_exported_fields() {
    // These names repeat the column names used in the mapping and must change together with them.
    for (std::string_view name : {"id", "energy_rate", "main_transmission_rate", "public_service_rate",
                                  "validity_start_date", "validity_end_date"}) {
        exported_fields().emplace_back(name);
    }
}

}  // namespace ewf
