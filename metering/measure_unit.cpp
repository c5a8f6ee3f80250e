#include "metering/measure_unit.hpp"

#include "metering/measuring_point.hpp"
#include "persistence/values/ampere.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "persistence/values/volt.hpp"
#include "persistence/values/watt.hpp"
#include "reference/enumerate.hpp"

namespace ewf {

template <typename G>
void MEASURE_UNIT<G>::default_create() {
    this->y_dimension_value_ = G();
    name_.clear();
    is_valid_ = true;
    this->default_create_chartable();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

template <typename G>
FIELDS_MAPPING MEASURE_UNIT<G>::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add(std::string(name_field_name), *this, &MEASURE_UNIT::set_name, name_);
    mapping.add(std::string(value_field_name), *this, &MEASURE_UNIT::set_value, value());
    mapping.add(std::string(date_time_field_name), *this, &MEASURE_UNIT::set_date_time, this->date_time());
    return mapping;
}

template <typename G>
void MEASURE_UNIT<G>::set_name(const std::string& v) {
    name_ = v;
    ensure(name_ == v, "name = v");
}

template <typename G>
void MEASURE_UNIT<G>::set_value(const G& v) {
    this->y_dimension_value_ = v;
    ensure(this->y_dimension_value_ == v, "value = v");
}

template <typename G>
void MEASURE_UNIT<G>::set_time_zone_offset(std::int32_t minutes) {
    this->x_dimension_value_ = this->x_dimension_value_.add_minutes(minutes);
}

template <typename G>
void MEASURE_UNIT<G>::set_an_index(std::shared_ptr<ENUMERATE> v) {
    an_index_relationship().set_secondary(v);
    ensure(an_index_relationship().secondary() == v, "an_index_relationship.secondary = v");
}

template <typename G>
MANY_TO_ONE& MEASURE_UNIT<G>::measuring_point_relationship() {
    return measuring_point_.get([this] {
        auto relationship = new_relationship<MANY_TO_ONE>(MEASURING_POINT::descriptor());
        relationship->make(this, false);
        return relationship;
    });
}

template <typename G>
IDENTIFIABLE_MANY_TO_ONE& MEASURE_UNIT<G>::an_index_relationship() {
    return an_index_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        relationship->make_identifiable(this, false, std::string(an_index_identifier),
                                        std::string(an_index_id_field_name));
        return relationship;
    });
}

template <typename G>
bool MEASURE_UNIT<G>::valid_for_insert() const {
    return RELATED_PK_DB_ENTITY::valid_for_insert() && is_valid_ &&
           this->date_time() > first_storable_date_time();
}

template <typename G>
void MEASURE_UNIT<G>::set_relationships() {
    measuring_point_.reset();
    an_index_.reset();
    measuring_point_relationship();
    add_relationship(measuring_point_.release_for_registration());
    an_index_relationship();
    add_relationship(an_index_.release_for_registration());
}

template <typename G>
void MEASURE_UNIT<G>::add_exported_fields() {
    // "an_index" is no mapped column: the reading tables carry it for the joins that select it.
    for (std::string_view name : {std::string_view("id"), name_field_name, value_field_name,
                                  date_time_field_name, an_index_identifier}) {
        exported_fields().emplace_back(name);
    }
}

template class MEASURE_UNIT<K_WATT_H>;
template class MEASURE_UNIT<AMPERE>;
template class MEASURE_UNIT<VOLT>;
template class MEASURE_UNIT<WATT>;

}  // namespace ewf
