#pragma once
// A reading: one measured value of a measuring point at one instant, tied to the phase it
// belongs to (an enumerate, "an_index"). Generic over the value's type; the four kinds fix it
// and their table. A reading that could not be read from a file row is invalid, which keeps
// it out of the database. Readings are made per file row, so they hold nothing beyond their
// columns and the relationships every entity holds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metering/date_time_chartable.hpp"
#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class ENUMERATE;

template <typename G>
class MEASURE_UNIT : public RELATED_PK_DB_ENTITY,
                     public API_EXPORTABLE_ENTITY,
                     public DATE_TIME_CHARTABLE<G> {
  public:
    static constexpr std::string_view name_field_name = "name";
    static constexpr std::string_view value_field_name = "value";
    static constexpr std::string_view date_time_field_name = "timestamp";
    static constexpr std::string_view an_index_identifier = "an_index";
    static constexpr std::string_view an_index_id_field_name = "an_index_id";
    // Readings are dated after this instant, or they are not stored.
    static DATE_TIME first_storable_date_time() { return DATE_TIME(2018, 12, 12); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& v);
    // The chart point's instant, set as a column of the reading.
    void set_date_time(const DATE_TIME& v) { DATE_TIME_CHARTABLE<G>::set_date_time(v); }
    const G& value() const { return this->y_dimension_value_; }
    void set_value(const G& v);
    bool is_valid() const { return is_valid_; }
    // Building the reading from a file row failed; nothing makes it valid again.
    void invalidate() { is_valid_ = false; }

    // Minutes added to the instant; a negative number moves it earlier.
    void set_time_zone_offset(std::int32_t minutes);
    void set_an_index(std::shared_ptr<ENUMERATE> v);

    MANY_TO_ONE& measuring_point_relationship();
    IDENTIFIABLE_MANY_TO_ONE& an_index_relationship();

    // The inherited rule, then a valid reading dated strictly after the first storable instant.
    bool valid_for_insert() const override;

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    std::string name_;
    bool is_valid_ = true;
    RELATIONSHIP_FIELD<MANY_TO_ONE> measuring_point_;
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> an_index_;
};

// A new reading of the given kind at `a_date_time`.
template <typename Reading>
std::shared_ptr<Reading> make_from_date_time(const DATE_TIME& a_date_time) {
    std::shared_ptr<Reading> reading = make_entity<Reading>();
    reading->set_date_time(a_date_time);
    ensure(reading->date_time() == a_date_time, "date_time = a_date_time");
    return reading;
}

}  // namespace ewf
