/*
 * Offers two features on charge templates: importing readings from a semicolon-separated file, and
 * querying a template's maximum charge. An import loads the template, attaches one reading per
 * data row in memory, and writes only after the whole file has been accepted, so a refused row
 * stores nothing. The row handlers share the header flag, the row counter and the first refusal
 * text, and import_from_csv decides from these once reading ends.
 */
#include "metering/charge_template_db_service.hpp"

#include <cmath>
#include <optional>

#include "base/app_configuration.hpp"
#include "base/zem_util.hpp"
#include "metering/charge_unit.hpp"
#include "metering/csv_import_file.hpp"
#include "metering/import_arguments.hpp"
#include "metering/import_reading_bound.hpp"
#include "metering/max_charge_query.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/core/contract.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/text/escaped_controls.hpp"
#include "platform/time/date_time_format.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

void CHARGE_TEMPLATE_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    // The import returns no list, so the wrapper gives an empty result; a caller learns of a
    // refusal through the last error.
    add_callable_feature(std::string(import_from_csv_feature),
                         [this](REST_REQUEST& request) -> FEATURE_RESULT {
                             import_from_csv(request);
                             return {};
                         });
    add_callable_feature(max_charge_for_id_feature, this, &CHARGE_TEMPLATE_DB_SERVICE::max_charge_for_id);
    ensure(!callable_features().empty(), "callable_features_created");
}

bool CHARGE_TEMPLATE_DB_SERVICE::is_header_line(const csv_row& row) {
    // The match is exact and case-sensitive, but further cells are allowed: Date;kW;Note passes,
    // date;kW does not.
    return row.size() >= 2 && row[0] == "Date" && row[1] == "kW";
}

void CHARGE_TEMPLATE_DB_SERVICE::set_header_passed(const csv_row& row) {
    if (!header_has_been_passed_ && is_header_line(row)) header_has_been_passed_ = true;
}

void CHARGE_TEMPLATE_DB_SERVICE::refuse_import(const std::string& message) {
    // Wiping the items also drops the readings already attached to the loaded template, so no
    // half-read template stays beside the error.
    wipe_all_items();
    set_last_error(ZEM_ERROR::make<INVALID_REQUEST>(message));
}

void CHARGE_TEMPLATE_DB_SERVICE::import_from_csv(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    const std::vector<std::string>& arguments = a_rest_request.request_feature()->arguments();
    require(arguments.size() == 2, "valid_arguments");
    if (ZEM_ERROR_REF refused = IMPORT_ARGUMENTS::refusal(arguments)) {
        set_last_error(refused);
        return;
    }
    require(!arguments[0].empty(), "first_argument_is_file_name");
    const std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(arguments[1]);
    require(key.has_value() && *key > 0, "second_argument_is_integer");
    // The flag must be unset on entry, or the header row itself would be parsed as data.
    require(!header_has_been_passed_, "not header_has_been_passed");

    csv_line_index_ = 1;
    const CSV_IMPORT_FILE file(arguments[0]);
    if (!file.is_read()) {
        set_last_error(file.refusal());
        return;
    }
    load_from_primary_key(*key);
    if (item() == nullptr) {
        // Any error left by the load gives way to the message that names the id.
        wipe_last_error();
        refuse_import("Unable to find charge template with id:" + std::to_string(*key));
        return;
    }
    const std::string label = "imported: charge_template:" + arguments[1] + " fn:" + arguments[0];
    const std::int64_t max_readings = APP_CONFIGURATION::app_instance().import_max_readings();
    if (!read_rows(file.text(), label, max_readings)) {
        wipe_all_items();
        set_last_error(file.refusal_for_readings_over(max_readings, 1));
        return;
    }

    const std::string refused =
        "Unable to import charge template file " + escaped_controls(bounded_echo(arguments[0])) + ": ";
    auto& charge_template = dynamic_cast<CHARGE_TEMPLATE&>(*item());
    // The header is tested first because without it no row was parsed as data, and the other two
    // outcomes would say nothing useful.
    if (!header_has_been_passed_) {
        refuse_import(refused + "no header row \"Date\";\"kW\"");
    } else if (!refusal_.empty()) {
        refuse_import(refused + refusal_);
    } else if (!charge_template.has_charge_units()) {
        refuse_import(refused + "no data row after the header row");
    } else {
        // The template is updated, each reading inserted with its row of the join table.
        serialize_writes_of(*key);
        create_or_update_item();
    }
}

bool CHARGE_TEMPLATE_DB_SERVICE::read_rows(const std::string& text, const std::string& label,
                                           std::int64_t max_readings) {
    // Dropping carriage returns matters for CR LF files: the last header cell must be exactly kW
    // to match.
    CSV_READER reader(';', CSV_READER::carriage_return::dropped);
    // Each row after the header makes one reading.
    return IMPORT_READING_BOUND(max_readings)
        .read(
            reader, text, [this](const csv_row&) { return header_has_been_passed_ ? 1 : 0; },
            [&](const csv_row& row) { impl_action_for_each_csv_line(row, label); });
}

void CHARGE_TEMPLATE_DB_SERVICE::impl_action_for_each_csv_line(const csv_row& row, const std::string& label) {
    require(item() != nullptr, "item /= Void");
    const std::int32_t old_line = csv_line_index_;
    if (!header_has_been_passed_) {
        set_header_passed(row);
    } else if (refusal_.empty() && !(row.size() == 1 && row.front().empty())) {
        std::string reason = add_data_row(row, label);
        if (!reason.empty()) refusal_ = "line " + std::to_string(csv_line_index_) + " " + reason;
    }
    ++csv_line_index_;
    ensure(csv_line_index_ == old_line + 1, "csv_line_index_incremented");
}

// Returns an empty text on success, otherwise the reason without its line number, which the caller
// puts in front. The reading is attached as the last step, so a rejected row leaves the template
// as it was.
std::string CHARGE_TEMPLATE_DB_SERVICE::add_data_row(const csv_row& row, const std::string& label) {
    static const DATE_TIME_FORMAT format(date_time_format);
    const std::string& date = row[0];
    if (!format.is_valid_date_time(date))
        return "date is not " + std::string(date_time_format) + ":" + bounded_echo(date);
    auto reading = make_from_date_time<CHARGE_UNIT>(format.parse_date_time(date));
    if (row.size() >= 2) {
        const std::string& charge = row[1];
        std::int64_t watts = 0;
        // An empty charge cell counts as 0 watts, whereas a row with only a date leaves the
        // reading's value unset here.
        if (!charge.empty()) {
            // A 32-bit real truncated toward zero, with no scaling although the header says kW.
            const std::optional<double> read = real_from_text(charge);
            const float kilowatts = read ? static_cast<float>(*read) : 0.0f;
            // The limit lies just under 2^63, about 9.223e18, so the conversion to a 64-bit
            // integer below cannot overflow; infinities and NaN are refused too.
            if (!read || !std::isfinite(kilowatts) || std::fabs(kilowatts) >= 9.2e18f)
                return "charge is not a number:" + bounded_echo(charge);
            watts = static_cast<std::int64_t>(kilowatts);
            // The sign is tested after truncation: -0.5 becomes 0 and is accepted, -1 is refused.
            if (watts < 0) return "charge is negative:" + bounded_echo(charge);
        }
        logger().write_information(std::to_string(csv_line_index_) + ": date:" + bounded_echo(date) +
                                   " charge raw (" + bounded_echo(charge) + "): " + std::to_string(watts));
        reading->set_value(WATT::make_from_integer_64(watts));
    }
    if (!reading->valid_for_insert())
        return "reading dated on or before 2018-12-12 00:00:00:" + bounded_echo(date);
    // The name ties a stored reading to its source row, for example "imported: charge_template:7
    // fn:a.csv line:3".
    reading->set_name(label + " line:" + std::to_string(csv_line_index_));
    dynamic_cast<CHARGE_TEMPLATE&>(*item()).charge_unit_relationship().extend(reading);
    return "";
}

std::shared_ptr<ENTITY_LIST> CHARGE_TEMPLATE_DB_SERVICE::max_charge_for_id(REST_REQUEST& a_rest_request) {
    const std::int64_t key = max_charge_key_argument(a_rest_request);
    // The prototype only supplies the join between templates and readings; the key picks the
    // template, which is not loaded here first.
    auto& prototype = dynamic_cast<CHARGE_TEMPLATE&>(*item_prototype_ref());
    load_max_charge(*this, prototype.charge_unit_relationship(), key);
    return items_list();
}

}  // namespace ewf
