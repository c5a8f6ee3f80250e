// The chart series of the measuring point service: the day energies of a month, and the
// readings of one kind between two date-times. The two time-zone conventions differ on
// purpose: the monthly series moves its bounds by plus the offset and the readings by minus
// it; the interval and average series move their arguments by minus the offset and the
// readings by plus it.
#include <stdexcept>

#include "base/json_util.hpp"
#include "base/zem_util.hpp"
#include "metering/charge_unit.hpp"
#include "metering/current_unit.hpp"
#include "metering/energy_unit_db_service.hpp"
#include "metering/measure_unit_db_service.hpp"
#include "metering/measuring_point_db_service.hpp"
#include "metering/tension_unit.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "platform/core/contract.hpp"
#include "reference/db_constants.hpp"
#include "reference/enumerate_db_service.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {
// Turns chart requests into measuring points that carry their energies or readings. The three
// request methods check the arguments by position as preconditions, then read them as parameters,
// and answer one point per key. The monthly method asks the energy service itself, while the
// interval and average requests both end in items_from_date_time_interval, which loads the
// readings and hands them to add_readings to be moved and attached. The time-zone entries travel
// along that path, since the entries that moved the bounds must also move the readings back.
const std::string monthly_label = "items_monthly_energy_for_chart->Request error: ";
const std::string interval_label = "items_from_date_time_interval->Request error: ";
const std::string average_label = "items_from_date_time_averages->Request error: ";
const std::string service_not_found = " service not found for measure_unit_type ";

const std::vector<std::string>& arguments(const REST_REQUEST& a_rest_request) {
    return a_rest_request.request_feature()->arguments();
}

// The count must match exactly, and this test has to stand before the others in a method's
// preconditions: they index the argument list directly, where a missing entry would be undefined
// behaviour.
bool has_arguments(const REST_REQUEST& a_rest_request, std::size_t count) {
    return a_rest_request.request_feature()->has_arguments() && arguments(a_rest_request).size() == count;
}

// Argument `index` (from 1) holds an integer of the 32-bit range above 0.
bool positive_integer_argument(const REST_REQUEST& a_rest_request, std::size_t index) {
    // Text that yields no number and numbers below 1 both give false: "15" passes, "0" and "-3" do
    // not. An index of 0 would wrap round and read outside the list.
    std::optional<std::int32_t> value = ZEM_UTIL::integer_32_from_text(arguments(a_rest_request)[index - 1]);
    return value.has_value() && *value > 0;
}

bool reading_type_argument(const REST_REQUEST& a_rest_request, std::size_t index) {
    return MEASURE_UNIT_DB_SERVICE::valid_measure_unit_db_service(arguments(a_rest_request)[index - 1]);
}

// The time-zone entries of argument `timezones_index` and the date-times of arguments 1 and 2,
// each moved by minus the offset of its own day, in this order of reading.
struct SERIES_INTERVAL {
    std::vector<DATE_OFFSET> offsets;
    DATE_TIME start;
    DATE_TIME end;
};

SERIES_INTERVAL series_interval(const REST_REQUEST& a_rest_request, const std::string& label,
                                int timezones_index, FALLIBLE& fallible) {
    const JSON_UTIL json;
    const std::string timezones =
        a_rest_request.param_with_error_and_assertion(timezones_index, label + "timezones", fallible);
    std::vector<DATE_OFFSET> offsets = json.timezone_offsets_array_to_list(timezones);
    const DATE_TIME start = json.date_time_to_offsetted_date_time(
        a_rest_request.param_with_error_and_assertion(1, label + "start_date", fallible), timezones);
    const DATE_TIME end = json.date_time_to_offsetted_date_time(
        a_rest_request.param_with_error_and_assertion(2, label + "end_date", fallible), timezones);
    // The braces fill the struct by position, so the order must stay that of its fields. The list
    // can be moved out because both date-times were computed from the text, not from the list.
    return {std::move(offsets), start, end};
}

// The readings of one kind, each moved by plus the offset of its stored day, appended to the
// measuring point's list of that kind.
template <typename Reading>
void add_shifted(const ENTITY_LIST& readings, const std::vector<DATE_OFFSET>& some_offsets,
                 ONE_TO_MANY& list) {
    for (const ENTITY_REF& item : readings) {
        auto reading = dynamic_cast<Reading*>(item.get());
        check(reading != nullptr, "not_happening");
        // The offset is looked up with the date-time as stored, before the move. A reading stored
        // on 30 March at 23:00, with one hour for that day, shows as 31 March 00:00, yet it takes
        // the entry of 30 March.
        reading->set_time_zone_offset(
            ZEM_UTIL::timezone_offset_for_index(some_offsets, reading->date_time()));
        list.extend(item);
    }
}

void add_readings(const ENTITY_TYPE& kind, const ENTITY_LIST& readings,
                  const std::vector<DATE_OFFSET>& some_offsets, MEASURING_POINT& a_measuring_point) {
    // Types are told apart by the address of their descriptor, so `kind` must be the very object
    // that descriptor() returns; an equal copy would match no branch and end in the check below.
    if (&kind == &CHARGE_UNIT::descriptor()) {
        add_shifted<CHARGE_UNIT>(readings, some_offsets, a_measuring_point.charge_unit_relationship());
    } else if (&kind == &CURRENT_UNIT::descriptor()) {
        add_shifted<CURRENT_UNIT>(readings, some_offsets, a_measuring_point.current_unit_relationship());
    } else if (&kind == &TENSION_UNIT::descriptor()) {
        add_shifted<TENSION_UNIT>(readings, some_offsets, a_measuring_point.tension_unit_relationship());
    } else {
        // A further kind of reading needs a branch above. Without one its series stops here at the
        // first point, even when no readings were loaded, because the branch is chosen before the
        // list is walked.
        check(false, "not_happening");
    }
}
}  // namespace

// Callers rely on this not returning: after a failed cast they go on to use the pointer without
// another test. The error is recorded first, so it is in place when the check fails, and the throw
// covers a check that comes back.
void MEASURING_POINT_DB_SERVICE::fail_request(const std::string& message, std::string_view tag) {
    set_last_error(ZEM_ERROR::make<INVALID_REQUEST>(message));
    check(false, tag);
    throw std::logic_error("unreachable");
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::items_monthly_energy_for_chart(
    REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(has_arguments(a_rest_request, 3), "invalid_arguments");
    require(!arguments(a_rest_request)[1].empty(), "second_argument_is_string");
    require(!arguments(a_rest_request)[2].empty(), "third_argument_is_not_empty");
    auto result = std::make_shared<ENTITY_LIST>();
    const JSON_UTIL json;
    // The last argument is read first because the date can only be moved once the time zones are
    // known.
    const std::string timezones =
        a_rest_request.param_with_error_and_assertion(3, monthly_label + "timezones", *this);
    const std::vector<DATE_OFFSET> offsets = json.timezone_offsets_array_to_list(timezones);
    const DATE_TIME date = json.date_to_offsetted_date_time(
        a_rest_request.param_with_error_and_assertion(1, monthly_label + "date", *this), timezones);
    auto energies = dynamic_cast<ENERGY_UNIT_DB_SERVICE*>(
        &ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(ENERGY_UNIT::descriptor()));
    if (energies == nullptr) fail_request(monthly_label + service_not_found, "service_not_found");
    std::string keys =
        a_rest_request.param_with_error_and_assertion(2, monthly_label + "measuring_points_ids", *this);
    for (std::int64_t key : ids_list_from_string(keys)) {
        MEASURING_POINT_REF point = make_entity_with_key<MEASURING_POINT>(key);
        for (const ENERGY_UNIT_REF& day : energies->items_daily_summarized(*point, date, offsets))
            point->energy_unit_relationship().extend(day);
        // Stands outside the inner loop, so a point without energies in the month still comes
        // back, with nothing added to it.
        result->push_back(point);
    }
    return result;
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::items_from_date_time_interval_request(
    REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(has_arguments(a_rest_request, 7), "valid_arguments");
    require(positive_integer_argument(a_rest_request, 3), "third_argument_is_integer");
    require(!arguments(a_rest_request)[3].empty(), "fourth_argument_is_not_empty");
    require(arguments(a_rest_request).size() >= 6, "sixth_argument_is_not_void");
    require(reading_type_argument(a_rest_request, 7), "seventh_argument_is_not_void_and_valid");
    const SERIES_INTERVAL interval = series_interval(a_rest_request, interval_label, 4, *this);
    std::string keys =
        a_rest_request.param_with_error_and_assertion(3, interval_label + "measuring_points_ids", *this);
    const std::string relationship_type =
        a_rest_request.param_with_error_and_assertion(5, interval_label + "relationship_type", *this);
    const std::string measure_unit_type =
        a_rest_request.param_with_error_and_assertion(6, interval_label + "measure_unit_type", *this);
    // Named for its check only: it must name a reading type.
    service_from_entity_name(measure_unit_type);
    // The readings to load are chosen by argument 5, which goes in as the measure unit type. The
    // null means that no extra constraint is passed, so this series is not narrowed to the neutral
    // readings as the averages are.
    return items_from_date_time_interval(interval.start, interval.end, ids_list_from_string(keys),
                                         relationship_type, interval.offsets, nullptr, true);
}

// The arguments are the two bounds, the minutes, the keys, the time zones, the relationship type
// and the reading type. What sets the result apart from the interval request is one filter: the
// index field of a reading must hold the key of the neutral enumerate.
std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::items_from_date_time_averages(
    REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(has_arguments(a_rest_request, 7), "invalid_arguments");
    require(positive_integer_argument(a_rest_request, 3), "third_argument_is_integer_minutes");
    require(positive_integer_argument(a_rest_request, 4), "forth_argument_is_integer_fk");
    require(arguments(a_rest_request).size() >= 6, "sixth_argument_is_not_void");
    require(reading_type_argument(a_rest_request, 7), "seventh_argument_is_not_void_and_valid");
    auto result = std::make_shared<ENTITY_LIST>();
    const SERIES_INTERVAL interval = series_interval(a_rest_request, average_label, 5, *this);
    // The step in minutes is read and not used: the readings are answered as stored.
    a_rest_request.param_with_error_and_assertion(3, average_label + "minutes_increment", *this);
    std::string keys =
        a_rest_request.param_with_error_and_assertion(4, average_label + "measuring_points_ids", *this);
    const std::vector<std::int64_t> some_keys = ids_list_from_string(keys);
    a_rest_request.param_with_error_and_assertion(6, average_label + "relationship_type", *this);
    const std::string measure_unit_type =
        a_rest_request.param_with_error_and_assertion(7, average_label + "measure_unit_type", *this);
    // The cast is made here although the shared method repeats it: the filter needs the table name
    // of this service, and a type without a reading service is then reported under this request's
    // own label.
    auto readings = dynamic_cast<MEASURE_UNIT_DB_SERVICE*>(&service_from_entity_name(measure_unit_type));
    if (readings == nullptr) fail_request(average_label + service_not_found, "service_not_found");
    auto enumerates = dynamic_cast<ENUMERATE_DB_SERVICE*>(
        &ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(ENUMERATE::descriptor()));
    // Without the enumerate service the neutral key cannot be looked up; the answer is then an
    // empty list, neither an error nor the unfiltered readings.
    if (enumerates == nullptr) return result;
    // The table comes from the chosen reading type but the column name from CHARGE_UNIT, so the
    // tables of the other reading types must have a column of that name too.
    auto neutral = FIELD_CONSTRAINT::make(
        readings->item_prototype()->table_name(), std::string(CHARGE_UNIT::an_index_id_field_name),
        CONSTRAINT::equal_operator,
        FIELD_VALUE(enumerates->enumerate_cash_from_name(DB_CONSTANTS::neutral())->primary_key()));
    return items_from_date_time_interval(interval.start, interval.end, some_keys, measure_unit_type,
                                         interval.offsets, neutral, true);
}

// The bounds must arrive already moved; the offsets are applied here to the readings alone. With
// an offset of two hours, a request from 10:00 arrives as 08:00, and a reading stored at 08:00
// leaves as 10:00. An empty key list gives an empty result, and a key given twice gives two
// entries.
std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::items_from_date_time_interval(
    const DATE_TIME& a_start_date_time, const DATE_TIME& an_end_date_time,
    const std::vector<std::int64_t>& some_keys, const std::string& a_measure_unit_type,
    const std::vector<DATE_OFFSET>& some_offsets, const CONSTRAINT_REF& an_extra_constraint,
    bool with_related_entities) {
    auto result = std::make_shared<ENTITY_LIST>();
    auto readings = dynamic_cast<MEASURE_UNIT_DB_SERVICE*>(&service_from_entity_name(a_measure_unit_type));
    if (readings == nullptr) {
        fail_request(
            interval_label + "Argument for measure_unit_type is not a measure_unit :" + a_measure_unit_type,
            "not_happening");
    }
    for (std::int64_t key : some_keys) {
        MEASURING_POINT_REF point = make_entity_with_key<MEASURING_POINT>(key);
        const ENTITY_LIST& loaded = *readings->items_from_date_time_interval(
            a_start_date_time, an_end_date_time, *point, an_extra_constraint, with_related_entities);
        add_readings(readings->entity_type(), loaded, some_offsets, *point);
        result->push_back(point);
    }
    return result;
}

}  // namespace ewf
