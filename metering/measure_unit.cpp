/*
 * Holds a reading's columns and relationships and builds a reading from a meter file row. The
 * instant is read first, then its date is checked, then the value is converted; each failure goes
 * through refuse, which logs it, keeps its text and makes the reading invalid. A reading still
 * valid at the end gets its measuring point, index and name. Edited timestamp formats are kept per
 * format text and reused for later rows, and a name's text is shared while it repeats.
 */
#include "metering/measure_unit.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "base/json_util.hpp"
#include "metering/import_warnings.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/values/ampere.hpp"
#include "persistence/values/k_watt_h.hpp"
#include "persistence/values/volt.hpp"
#include "persistence/values/watt.hpp"
#include "platform/time/date_time_format.hpp"
#include "reference/enumerate.hpp"

namespace ewf {

template <typename G>
void MEASURE_UNIT<G>::default_create() {
    default_create_columns();
    RELATED_PK_DB_ENTITY::default_create();
}

template <typename G>
void MEASURE_UNIT<G>::default_create_for_columns() {
    default_create_columns();
    RELATED_PK_DB_ENTITY::default_create_without_relationships();
}

template <typename G>
void MEASURE_UNIT<G>::default_create_columns() {
    this->y_dimension_value_ = G();
    name_.reset();
    is_valid_ = true;
    rowless_warnings_ = 0;
    this->default_create_chartable();
    default_create_exportable();
}

template <typename G>
FIELDS_MAPPING MEASURE_UNIT<G>::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add(std::string(name_field_name), *this, &MEASURE_UNIT::set_name, name());
    mapping.add(std::string(value_field_name), *this, &MEASURE_UNIT::set_value, value());
    mapping.add(std::string(date_time_field_name), *this, &MEASURE_UNIT::set_date_time, this->date_time());
    return mapping;
}

template <typename G>
const std::string& MEASURE_UNIT<G>::name() const {
    // The result is a reference, so a reading without a name needs a string that outlives the
    // call; no name and an empty name look the same to the caller.
    static const std::string none;
    return name_ ? *name_ : none;
}

template <typename G>
void MEASURE_UNIT<G>::set_name(const std::string& v) {
    // The text of the last name set on any reading, shared while names repeat (one thread);
    // held by the readings alone, so that it goes with the last of them.
    static std::weak_ptr<const std::string> last;
    std::shared_ptr<const std::string> shared = last.lock();
    // A thousand readings named "A" in a row share one string. Only the last text is remembered,
    // so the names "A", "B", "A" make three strings.
    if (!shared || *shared != v) {
        shared = std::make_shared<const std::string>(v);
        last = shared;
    }
    name_ = std::move(shared);
    ensure(name() == v, "name = v");
}

template <typename G>
void MEASURE_UNIT<G>::set_value(const G& v) {
    this->y_dimension_value_ = v;
    ensure(this->y_dimension_value_ == v, "value = v");
}

template <typename G>
void MEASURE_UNIT<G>::set_time_zone_offset(std::int32_t minutes) {
    // The offset is added to the stored instant and not remembered: two calls with 60 move the
    // reading by two hours. The date is not checked again here; valid_for_insert does that.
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
    // The date is tested again although the row import has tested it, because set_date_time and
    // set_time_zone_offset can change the instant without touching is_valid_.
    return RELATED_PK_DB_ENTITY::valid_for_insert() && is_valid_ &&
           this->date_time() > first_storable_date_time();
}

namespace {

// A meter file's timestamp format with its "Z" and "T" edited away, made once per format text.
struct EDITED_FORMAT {
    bool drops_z = false;
    bool reads_t_as_blank = false;
    // Empty when the edited text is no valid format; every cell read with it is then refused.
    std::optional<DATE_TIME_FORMAT> format;
};

// The key is the format as given, before editing. The returned reference stays good while other
// formats are added, since a std::map does not move its elements and none is erased here.
const EDITED_FORMAT& edited_format(const std::string& code) {
    static std::map<std::string, EDITED_FORMAT, std::less<>> known;  // one thread per process
    auto found = known.find(code);
    if (found != known.end()) return found->second;
    EDITED_FORMAT edited;
    std::string copy = code;
    // Only a "Z" at the end starts the edit, but the edit then removes each "Z" in the text.
    edited.drops_z = !copy.empty() && copy.back() == 'Z';
    if (edited.drops_z) std::erase(copy, 'Z');
    edited.reads_t_as_blank = copy.find('T') != std::string::npos;
    if (edited.reads_t_as_blank) std::ranges::replace(copy, 'T', ' ');
    if (DATE_TIME_FORMAT::is_valid_format(copy)) edited.format.emplace(copy);
    return known.emplace(code, std::move(edited)).first->second;
}

// Applies to a cell the edits its format had, so that both still match: with both flags set,
// "2024-01-05T10:00:00Z" becomes "2024-01-05 10:00:00". The "Z" goes as plain text; the time is
// not shifted.
std::string edited_cell(const EDITED_FORMAT& edited, std::string cell) {
    if (edited.drops_z) std::erase(cell, 'Z');
    if (edited.reads_t_as_blank) std::ranges::replace(cell, 'T', ' ');
    return cell;
}

std::string line_text(std::int32_t line) {
    return "Error in line " + std::to_string(line);
}

}  // namespace

template <typename G>
const std::string* MEASURE_UNIT<G>::col_from_csv_line(const csv_row& row, const csv_row& header,
                                                      std::string_view key) {
    auto found = std::ranges::find(header, key);
    if (found == header.end()) return nullptr;
    const auto position = static_cast<std::size_t>(found - header.begin());
    // A row that ends before the key's column gives null, just as an unknown key does. The pointer
    // leads into `row` and is good only as long as that row is unchanged.
    return position < row.size() ? &row[position] : nullptr;
}

template <typename G>
void MEASURE_UNIT<G>::refuse(READING_REASON reason) {
    // The flags are the 8 bits of rowless_warnings_, so a ninth warning would have none.
    require(warnings().size() < 8, "room_for_the_warning_s_flag");
    logger().write_warning(reason.text);
    // The size before the append is the index of the new warning, so this must come before
    // push_back. A second warning that names no row sets bit 1, the value 2.
    if (!reason.names_row) rowless_warnings_ |= static_cast<std::uint8_t>(1u << warnings().size());
    warnings().push_back(std::move(reason.text));
    is_valid_ = false;
}

template <typename G>
std::vector<READING_REASON> MEASURE_UNIT<G>::reasons() const {
    std::vector<READING_REASON> result;
    for (const std::string& warning : warnings()) {
        // One reason is appended per pass, so the result's size is the index of the warning at
        // hand.
        const bool names_row = (rowless_warnings_ & (1u << result.size())) == 0;
        result.push_back({warning, names_row});
    }
    return result;
}

template <typename G>
void MEASURE_UNIT<G>::impl_set_date_time(const csv_row& row, const csv_row& header, std::string_view key,
                                         std::int32_t line, const std::string& format) {
    const std::string* cell = col_from_csv_line(row, header, key);
    if (cell == nullptr) {
        // The text carries no line number, so it reads the same for each row that lacks the
        // column; names_row tells the two sorts of warning apart.
        refuse({.text = "Unable to find key into header:" + std::string(key), .names_row = false});
        return;
    }
    const EDITED_FORMAT& edited = edited_format(format);
    const std::string text = edited_cell(edited, *cell);
    if (edited.format && edited.format->is_valid_date_time(text)) {
        set_date_time(edited.format->parse_date_time(text));
    } else {
        // The warning quotes the edited text, so a dropped "Z" or a blanked "T" does not show in
        // it.
        refuse({line_text(line) + " datetime column invalid data:" + IMPORT_WARNINGS::quoted(text)});
    }
}

template <typename G>
void MEASURE_UNIT<G>::invalidate_unless_storable_date(std::int32_t line) {
    // The comparison is strict: a reading at exactly 2018-12-12 00:00:00 is refused.
    if (this->date_time() > first_storable_date_time()) return;
    refuse({line_text(line) + " reading dated on or before 2018-12-12 00:00:00:" +
            JSON_UTIL::api_date_time_format().format(this->date_time())});
}

template <typename G>
void MEASURE_UNIT<G>::set_from_csv_line(const csv_row& row, const csv_row& header, std::int32_t line,
                                        const std::string& date_time_format, std::string_view date_time_key,
                                        std::string_view value_key,
                                        const std::shared_ptr<MEASURING_POINT>& measuring_point,
                                        const std::string& a_name, const std::shared_ptr<ENUMERATE>& an_index,
                                        const value_converter& converter) {
    impl_set_date_time(row, header, date_time_key, line, date_time_format);
    // After a failed read the instant did not come from the row, and checking it could add a
    // second, misleading warning.
    if (is_valid_) invalidate_unless_storable_date(line);
    // The value is read even when the date was refused, so that one pass reports both faults of a
    // row.
    const std::string* cell = col_from_csv_line(row, header, value_key);
    if (cell == nullptr) {
        refuse({.text = "Unable to find key into header:" + std::string(value_key), .names_row = false});
    } else {
        // An empty std::function tests false, which selects the kind's own conversion.
        CSV_READING_VALUE<G> read = converter ? converter(*cell) : csv_reading_value<G>(*cell);
        if (read.value) {
            set_value(*read.value);
        } else {
            refuse({line_text(line) + std::string(read.problem) + IMPORT_WARNINGS::quoted(*cell)});
        }
    }
    if (is_valid_) {
        measuring_point_relationship().set_secondary(measuring_point);
        set_an_index(an_index);
        set_name(a_name);
    }
    ensure(!is_valid_ || measuring_point_relationship().secondary() == measuring_point,
           "is_valid implies measuring_point_relationship.secondary = a_measuring_point");
    ensure(!is_valid_ || an_index_relationship().secondary() == an_index,
           "is_valid implies an_index_relationship.secondary = an_index");
    ensure(!is_valid_ || name() == a_name, "is_valid implies name = a_name");
}

template <typename G>
void MEASURE_UNIT<G>::set_relationships() {
    measuring_point_.reset();
    an_index_.reset();
    // The accessors are called for their effect: each builds the relationship that
    // release_for_registration then passes on to add_relationship.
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

// The member templates are defined in this source file, so other sources can link only against the
// value types instantiated here; a new kind of value needs its own line.
template class MEASURE_UNIT<K_WATT_H>;
template class MEASURE_UNIT<AMPERE>;
template class MEASURE_UNIT<VOLT>;
template class MEASURE_UNIT<WATT>;

}  // namespace ewf
