#pragma once
// A reading: one measured value of a measuring point at one instant, tied to the phase it
// belongs to (an enumerate, "an_index"). Generic over the value's type; the four kinds fix it
// and their table. A reading that could not be read from a file row is invalid, which keeps
// it out of the database. Readings are made per file row, so they hold nothing beyond their
// columns and the relationships every entity holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metering/csv_reading_value.hpp"
#include "metering/date_time_chartable.hpp"
#include "metering/reading_reason.hpp"
#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class ENUMERATE;
class MEASURING_POINT;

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

    // A row of a meter file, cells counted from 1 in the text, from 0 here.
    using csv_row = std::vector<std::string>;
    // Turns a value cell into the value, or says why it cannot.
    using value_converter = std::function<CSV_READING_VALUE<G>(const std::string&)>;

    void default_create() override;
    // The creation of a reading read from a few columns of a result row: the same reading, its
    // relationships declared only when something asks for them.
    void default_create_for_columns();
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const;
    // Readings named alike (all readings of an import) share one text.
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

    // The cell of `row` under the first header cell that equals `key` exactly, or none.
    static const std::string* col_from_csv_line(const csv_row& row, const csv_row& header,
                                                std::string_view key);
    // The instant from the cell under `key`, read with `format`; when the format ends with "Z"
    // every "Z" is dropped from both, and when it holds a "T" every "T" of both is read as the
    // blank. A missing or unreadable cell makes the reading invalid.
    void impl_set_date_time(const csv_row& row, const csv_row& header, std::string_view key,
                            std::int32_t line, const std::string& format);
    // The instant and value from a meter file row; with no converter the kind's own conversion.
    // Only a valid reading gets the measuring point, the index and the name. Each reason that
    // makes it invalid is logged and kept in `warnings`, whose texts the import reports.
    void set_from_csv_line(const csv_row& row, const csv_row& header, std::int32_t line,
                           const std::string& date_time_format, std::string_view date_time_key,
                           std::string_view value_key,
                           const std::shared_ptr<MEASURING_POINT>& measuring_point, const std::string& a_name,
                           const std::shared_ptr<ENUMERATE>& an_index, const value_converter& converter);
    // A reading not dated after the first storable instant is made invalid, with a warning.
    void invalidate_unless_storable_date(std::int32_t line);
    // The texts of `warnings` in their order, each with whether it names its row.
    std::vector<READING_REASON> reasons() const;

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    void default_create_columns();
    // Logs the reason, keeps its text in `warnings` and makes the reading invalid.
    void refuse(READING_REASON reason);

    std::shared_ptr<const std::string> name_;
    bool is_valid_ = true;
    // Bit i set: warning i names no row. A reading has a few warnings at most.
    std::uint8_t rowless_warnings_ = 0;
    RELATIONSHIP_FIELD<MANY_TO_ONE> measuring_point_;
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> an_index_;
};

// A new reading of the given kind for a few columns of a result row.
template <typename Reading>
std::shared_ptr<Reading> make_entity_for_columns() {
    auto reading = std::make_shared<Reading>();
    reading->default_create_for_columns();
    return reading;
}

// A new reading of the given kind at `a_date_time`.
template <typename Reading>
std::shared_ptr<Reading> make_from_date_time(const DATE_TIME& a_date_time) {
    std::shared_ptr<Reading> reading = make_entity<Reading>();
    reading->set_date_time(a_date_time);
    ensure(reading->date_time() == a_date_time, "date_time = a_date_time");
    return reading;
}

// A reading of the given kind from one row of a meter file (see set_from_csv_line).
// Preconditions "not a_csv_header.is_empty" and "valid_csv_line_and_header" (as many cells as
// the header).
template <typename Reading>
std::shared_ptr<Reading> make_from_csv_line(const typename Reading::csv_row& a_csv_line,
                                            const typename Reading::csv_row& a_csv_header, std::int32_t line,
                                            const std::string& date_time_format,
                                            std::string_view date_time_key, std::string_view value_key,
                                            const std::shared_ptr<MEASURING_POINT>& a_measuring_point,
                                            const std::string& a_name,
                                            const std::shared_ptr<ENUMERATE>& an_index,
                                            const typename Reading::value_converter& converter = {}) {
    require(!a_csv_header.empty(), "not a_csv_header.is_empty");
    require(a_csv_line.size() == a_csv_header.size(), "valid_csv_line_and_header");
    std::shared_ptr<Reading> reading = make_entity<Reading>();
    reading->set_from_csv_line(a_csv_line, a_csv_header, line, date_time_format, date_time_key, value_key,
                               a_measuring_point, a_name, an_index, converter);
    return reading;
}

}  // namespace ewf
