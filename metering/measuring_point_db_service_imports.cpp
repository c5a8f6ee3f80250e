// The four meter file imports of the measuring point service: the shared driver and the row
// step of each kind.
#include <algorithm>
#include <cmath>

#include "base/app_configuration.hpp"
#include "base/zem_util.hpp"
#include "metering/charge_unit.hpp"
#include "metering/csv_import_file.hpp"
#include "metering/current_unit.hpp"
#include "metering/import_arguments.hpp"
#include "metering/import_reading_bound.hpp"
#include "metering/import_warnings.hpp"
#include "metering/measuring_point_db_service.hpp"
#include "metering/tension_unit.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/core/contract.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/time/date_time_format.hpp"
#include "reference/db_constants.hpp"
#include "reference/enumerate_db_service.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {

const std::string timestamp_key = "Timestamp";
// The platform export's columns, counted from 1.
constexpr std::size_t platform_date_cell = 1;
constexpr std::size_t platform_note_cell = 10;
constexpr std::size_t platform_charge_cell = 11;
constexpr std::int64_t platform_shift_minutes = -180;

const std::vector<std::string>& feature_arguments(const REST_REQUEST& a_rest_request) {
    return a_rest_request.request_feature()->arguments();
}

// "imported:", the time (UTC), " measuring_point:", argument 2 as sent, " fn: ", argument 1.
std::string import_label(const std::vector<std::string>& arguments) {
    static const DATE_TIME_FORMAT day("yyyy-mm-dd");
    static const DATE_TIME_FORMAT time("[0]hh:[0]mi:[0]ss");
    const DATE_TIME now = DATE_TIME::now_utc();
    return "imported:" + day.format(now) + "T" + time.format(now) + "Z" + " measuring_point:" + arguments[1] +
           " fn: " + arguments[0];
}

std::string line_text(std::int32_t line) {
    return "Error in line " + std::to_string(line);
}

// Whole watts, halves away from zero, from a 32-bit real.
CSV_READING_VALUE<WATT> csv_rounded_watt_value(const std::string& text) {
    CSV_READING_VALUE<AMPERE> real = csv_ampere_value(text);
    if (!real.value) return CSV_READING_VALUE<WATT>::refused(real.problem);
    return CSV_READING_VALUE<WATT>::taken(WATT::make_from_integer_64(std::llround(real.value->to_real())));
}

template <typename Reading>
ONE_TO_MANY& readings_of(MEASURING_POINT& measuring_point) {
    if constexpr (std::is_same_v<Reading, CHARGE_UNIT>) {
        return measuring_point.charge_unit_relationship();
    } else if constexpr (std::is_same_v<Reading, CURRENT_UNIT>) {
        return measuring_point.current_unit_relationship();
    } else {
        static_assert(std::is_same_v<Reading, TENSION_UNIT>);
        return measuring_point.tension_unit_relationship();
    }
}

// A to-many relationship takes a valid reading; the imports pass no other kind.
template <typename Reading>
void impl_extend_measure_unit(const std::shared_ptr<Reading>& reading, RELATIONSHIP& relationship) {
    if (auto to_many = dynamic_cast<TO_MANY*>(&relationship)) {
        if (reading->is_valid()) to_many->extend(reading);
    } else if (dynamic_cast<TO_ONE*>(&relationship) != nullptr) {
        check(false, "should_not_happen_yet");
    } else {
        check(false, "False");
    }
}

}  // namespace

// ---- The four features

// What sets one kind of meter file apart: its first data row, its timestamp format (none for
// the platform export, whose timestamps have a fixed form of their own), its row step, the
// title of its report and the most readings one data row makes.
struct MEASURING_POINT_DB_SERVICE::IMPORT_KIND {
    std::int32_t start_line;
    std::string_view date_time_format;
    csv_row_step row_step;
    std::string_view title;
    std::int32_t readings_per_row;
};

namespace {
using SERVICE = MEASURING_POINT_DB_SERVICE;
const SERVICE::IMPORT_KIND zem_abb{SERVICE::meter_start_line_index, SERVICE::meter_date_time_format,
                                   &SERVICE::impl_for_each_csv_line_import_from_zem_abb_csv,
                                   "import_from_zem_abb_csv", 1};
const SERVICE::IMPORT_KIND schneider_pm5500{
    SERVICE::meter_start_line_index, SERVICE::meter_date_time_format,
    &SERVICE::impl_for_each_csv_line_import_from_zem_schneider_pm5500_csv,
    "import_from_zem_csv_schneider_pm5500", 11};
const SERVICE::IMPORT_KIND legrand_14668{SERVICE::meter_start_line_index, SERVICE::meter_date_time_format,
                                         &SERVICE::impl_for_each_csv_line_import_from_zem_legrand_14668_csv,
                                         "import_from_zem_legrand_14668_csv", 11};
const SERVICE::IMPORT_KIND abb_platform{SERVICE::platform_start_line_index, "",
                                        &SERVICE::impl_for_each_csv_line_import_from_abb_platform_csv,
                                        "import_from_abb_platform_csv", 1};
}  // namespace

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_from_zem_abb_csv(
    REST_REQUEST& a_rest_request) {
    return import_kind(a_rest_request, zem_abb);
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_from_zem_schneider_pm5500_csv(
    REST_REQUEST& a_rest_request) {
    return import_kind(a_rest_request, schneider_pm5500);
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_from_zem_legrand_14668_csv(
    REST_REQUEST& a_rest_request) {
    return import_kind(a_rest_request, legrand_14668);
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_from_abb_platform_csv(
    REST_REQUEST& a_rest_request) {
    return import_kind(a_rest_request, abb_platform);
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_kind(REST_REQUEST& a_rest_request,
                                                                     const IMPORT_KIND& kind) {
    if (!kind.date_time_format.empty()) date_time_format_ = std::string(kind.date_time_format);
    csv_start_line_index_ = kind.start_line;
    csv_readings_per_row_ = kind.readings_per_row;
    std::shared_ptr<ENTITY_LIST> result = import_from_csv_impl(a_rest_request, kind.row_step);
    // A refused file or an unknown key: nothing was imported, so there is nothing to report.
    if (result == nullptr) return nullptr;
    report_warnings_.close(warnings());
    const std::vector<std::string>& arguments = feature_arguments(a_rest_request);
    add_zem_event_report(std::string(kind.title) + ", file:" + arguments[0] +
                         " measuring_point_id:" + arguments[1]);
    return result;
}

// ---- The driver

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::import_from_csv_impl(REST_REQUEST& a_rest_request,
                                                                              csv_row_step row_step) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    const std::vector<std::string>& arguments = feature_arguments(a_rest_request);
    require(arguments.size() == 2, "valid_arguments");
    if (ZEM_ERROR_REF refused = IMPORT_ARGUMENTS::refusal(arguments)) {
        set_last_error(refused);
        return nullptr;
    }
    require(!arguments[0].empty(), "first_argument_is_file_name");
    const std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(arguments[1]);
    require(key.has_value() && *key > 0, "second_argument_is_integer");
    const bool old_insert_if_not_exists = insert_if_not_exists();

    csv_line_index_ = 1;
    // The file is checked whole before anything is loaded or stored.
    const CSV_IMPORT_FILE file(arguments[0]);
    if (!file.is_read()) {
        set_last_error(file.refusal());
        return nullptr;
    }
    load_from_primary_key(*key);
    if (item() == nullptr) {
        wipe_last_error();
        set_last_error(ZEM_ERROR::make<INVALID_REQUEST>("Unable to find measuring point with id:" +
                                                        std::to_string(*key)));
        return nullptr;
    }
    // The answer is the list holding the measuring point with its new readings.
    items_list()->push_back(item());
    // The point's lists hold the readings; were a reading to hold the point in turn, the two
    // would keep each other alive past the request. A reading names its point by the key alone,
    // which is all that storing it writes.
    readings_point_ = make_entity_with_key<MEASURING_POINT>(*key);
    DB_SERVICE& enumerates =
        ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(ENUMERATE::descriptor());
    enumerates_ = dynamic_cast<ENUMERATE_DB_SERVICE*>(&enumerates);
    check(enumerates_ != nullptr, "enumerate_db_service_not_found");

    // A file that makes too many readings is refused whole: nothing stored, nothing reported.
    const std::int64_t max_readings = APP_CONFIGURATION::app_instance().import_max_readings();
    if (!read_rows(file.text(), *key, import_label(arguments), row_step, max_readings)) {
        wipe_all_items();
        set_last_error(file.refusal_for_readings_over(max_readings, csv_readings_per_row_));
        return nullptr;
    }
    serialize_writes_of(*key);
    store_readings();
    ensure(insert_if_not_exists() == old_insert_if_not_exists,
           "insert_if_not_exists = old insert_if_not_exists");
    return items_list();
}

bool MEASURING_POINT_DB_SERVICE::read_rows(const std::string& text, std::int64_t key,
                                           const std::string& label, csv_row_step row_step,
                                           std::int64_t max_readings) {
    // CR LF files read like LF files: the carriage return would end every row's last cell.
    CSV_READER reader(',', CSV_READER::carriage_return::dropped);
    return IMPORT_READING_BOUND(max_readings)
        .read(
            reader, text,
            [this](const csv_row&) {
                return csv_line_index_ >= csv_start_line_index_ ? csv_readings_per_row_ : 0;
            },
            [&](const csv_row& row) { (this->*row_step)(row, key, label); });
}

void MEASURING_POINT_DB_SERVICE::store_readings() {
    // A reading that the database holds already is skipped by its table's unique key.
    set_insert_if_not_exists(true);
    update_item_s_relationships();
    set_insert_if_not_exists(false);
}

MEASURING_POINT_REF MEASURING_POINT_DB_SERVICE::imported_point() const {
    return std::dynamic_pointer_cast<MEASURING_POINT>(item());
}

std::shared_ptr<ENUMERATE> MEASURING_POINT_DB_SERVICE::index_named(const std::string& name) {
    return enumerates_->enumerate_cash_from_name(name);
}

void MEASURING_POINT_DB_SERVICE::add_warning(const std::string& warning) {
    logger().write_warning(warning);
    report_warnings_.add(warning, warnings());
}

void MEASURING_POINT_DB_SERVICE::add_reasons(const std::vector<READING_REASON>& reasons) {
    // A reason that names no row (a column missing from the header) comes with every row:
    // reported once. Those few are the only reasons remembered.
    for (const READING_REASON& reason : reasons) {
        if (reason.names_row || rowless_reasons_.insert(reason.text).second)
            report_warnings_.add(reason.text, warnings());
    }
}

// ---- Meter kinds

bool MEASURING_POINT_DB_SERVICE::row_fits_header(const csv_row& row) {
    if (!csv_header_is_valid_) {
        logger().write_error("Csv header is not valid");
        check(false, "csv_header_is_valid");
    }
    if (row.size() == 1 && row.front().empty()) {
        add_warning(line_text(csv_line_index_) + " empty line skipped");
        return false;
    }
    if (row.size() != csv_header_->size()) {
        add_warning(line_text(csv_line_index_) + " has " + std::to_string(row.size()) +
                    " cells where the header has " + std::to_string(csv_header_->size()) + ", line skipped");
        return false;
    }
    return true;
}

template <typename... Readings>
void MEASURING_POINT_DB_SERVICE::add_row_readings(const std::shared_ptr<Readings>&... readings) {
    MEASURING_POINT& measuring_point = *imported_point();
    // Each reading stands alone: an invalid one is left out. The reasons that the invalid ones
    // logged go to the report, a reason that readings of one row share (a bad timestamp) once.
    std::vector<READING_REASON> reasons;
    auto add = [&reasons](const auto& reading, RELATIONSHIP& list) {
        impl_extend_measure_unit(reading, list);
        if (reading->is_valid()) return;
        for (READING_REASON& reason : reading->reasons()) {
            if (std::ranges::find(reasons, reason) == reasons.end()) reasons.push_back(std::move(reason));
        }
    };
    (add(readings, readings_of<Readings>(measuring_point)), ...);
    add_reasons(reasons);
}

void MEASURING_POINT_DB_SERVICE::impl_for_each_csv_line_import_from_zem_abb_csv(const csv_row& row,
                                                                                std::int64_t,
                                                                                const std::string& label) {
    require(item() != nullptr, "attached_item_for_inserting_into_relationships");
    const std::int32_t old_line = csv_line_index_;
    set_csv_header(row);
    if (csv_line_index_ >= csv_start_line_index_ && row_fits_header(row)) {
        add_row_readings(make_from_csv_line<CHARGE_UNIT>(
            row, *csv_header_, csv_line_index_, date_time_format_, timestamp_key, "W", readings_point_, label,
            index_named(DB_CONSTANTS::neutral())));
    }
    ++csv_line_index_;
    ensure(csv_line_index_ == old_line + 1, "csv_line_index_incremented");
}

void MEASURING_POINT_DB_SERVICE::impl_for_each_csv_line_import_from_zem_schneider_pm5500_csv(
    const csv_row& row, std::int64_t, const std::string& label) {
    require(item() != nullptr, "attached item");
    const std::int32_t old_line = csv_line_index_;
    set_csv_header(row);
    if (csv_line_index_ >= csv_start_line_index_ && row_fits_header(row)) import_three_phase_row(row, label);
    ++csv_line_index_;
    ensure(csv_line_index_ == old_line + 1, "csv_line_index_incremented");
}

void MEASURING_POINT_DB_SERVICE::impl_for_each_csv_line_import_from_zem_legrand_14668_csv(
    const csv_row& row, std::int64_t key, const std::string& label) {
    impl_for_each_csv_line_import_from_zem_schneider_pm5500_csv(row, key, label);
}

void MEASURING_POINT_DB_SERVICE::import_three_phase_row(const csv_row& row, const std::string& label) {
    const std::vector<std::string>& header = *csv_header_;
    const std::int32_t line = csv_line_index_;
    const MEASURING_POINT_REF& measuring_point = readings_point_;
    auto current = [&](std::string_view column, const std::string& index) {
        return make_from_csv_line<CURRENT_UNIT>(row, header, line, date_time_format_, timestamp_key, column,
                                                measuring_point, label, index_named(index));
    };
    auto charge = [&](std::string_view column, const std::string& index) {
        return make_from_csv_line<CHARGE_UNIT>(row, header, line, date_time_format_, timestamp_key, column,
                                               measuring_point, label, index_named(index), csv_kw_watt_value);
    };
    auto tension = [&](std::string_view column, const std::string& index) {
        return make_from_csv_line<TENSION_UNIT>(row, header, line, date_time_format_, timestamp_key, column,
                                                measuring_point, label, index_named(index));
    };
    // Made in this order: I1, I2, I3, In, P1, P2, P3, P, V1, V2, V3.
    auto i1 = current("I1", DB_CONSTANTS::line_1());
    auto i2 = current("I2", DB_CONSTANTS::line_2());
    auto i3 = current("I3", DB_CONSTANTS::line_3());
    auto in = current("In", DB_CONSTANTS::neutral());
    auto p1 = charge("P1", DB_CONSTANTS::line_1());
    auto p2 = charge("P2", DB_CONSTANTS::line_2());
    auto p3 = charge("P3", DB_CONSTANTS::line_3());
    auto p = charge("P", DB_CONSTANTS::neutral());
    auto v1 = tension("V1", DB_CONSTANTS::line_1());
    auto v2 = tension("V2", DB_CONSTANTS::line_2());
    auto v3 = tension("V3", DB_CONSTANTS::line_3());
    add_row_readings(i1, i2, i3, in, p1, p2, p3, p, v1, v2, v3);
}

// ---- Platform export

void MEASURING_POINT_DB_SERVICE::impl_for_each_csv_line_import_from_abb_platform_csv(
    const csv_row& row, std::int64_t key, const std::string& label) {
    require(item() != nullptr, "item /= Void");
    const std::int32_t line = csv_line_index_;
    if (line >= csv_start_line_index_) {
        // A data row without a reading has written its warning.
        std::shared_ptr<CHARGE_UNIT> reading = platform_reading(row, line);
        if (reading != nullptr) {
            reading->measuring_point_relationship().set_secondary(readings_point_);
            reading->set_name(label + " line:" + std::to_string(line));
            reading->set_an_index(index_named(DB_CONSTANTS::neutral()));
            impl_extend_measure_unit(reading, imported_point()->charge_unit_relationship());
        }
    } else {
        // A row before the data makes no reading and writes no warning: it is named in the log,
        // not in the report.
        logger().write_warning("Unable to insert into measuring_point " + std::to_string(key) +
                               " current line: " + std::to_string(line));
    }
    ++csv_line_index_;
    ensure(csv_line_index_ == line + 1, "csv_line_index_incremented");
}

std::shared_ptr<CHARGE_UNIT> MEASURING_POINT_DB_SERVICE::platform_reading(const csv_row& row,
                                                                          std::int32_t line) {
    static const DATE_TIME_FORMAT minute_format("yyyy-mm-dd hh:mi:ss");
    const std::string& date = row[platform_date_cell - 1];
    if (date.empty()) {
        add_warning("Unable to parse date, date field is empty, line:" + std::to_string(line));
        return nullptr;
    }
    const std::string date_time = date + ":00";
    if (!minute_format.is_valid_date_time(date_time)) {
        add_warning("Unable to parse date, line:" + std::to_string(line) +
                    " date:" + IMPORT_WARNINGS::quoted(date));
        return nullptr;
    }
    auto reading = make_from_date_time<CHARGE_UNIT>(
        minute_format.parse_date_time(date_time).add_minutes(platform_shift_minutes));
    // A row without the charge column gives 0 W.
    if (row.size() >= platform_charge_cell) {
        const std::string& charge = row[platform_charge_cell - 1];
        if (charge.empty()) {
            add_warning("Unable to parse charge, field is empty, setting to 0 line:" + std::to_string(line));
            return nullptr;
        }
        const CSV_READING_VALUE<WATT> watts = csv_rounded_watt_value(charge);
        if (!watts.value) {
            add_warning("Unable to parse charge, line:" + std::to_string(line) +
                        " charge:" + IMPORT_WARNINGS::quoted(charge));
            return nullptr;
        }
        logger().write_information("line:" + std::to_string(line) +
                                   ": charge:" + bounded_echo(row[platform_note_cell - 1]) + " charge raw (" +
                                   bounded_echo(charge) + "): " + watts.value->out());
        reading->set_value(*watts.value);
    }
    // A reading that the insert rule refuses is left out with its warning.
    reading->invalidate_unless_storable_date(line);
    if (reading->is_valid()) return reading;
    add_reasons(reading->reasons());
    return nullptr;
}

}  // namespace ewf
