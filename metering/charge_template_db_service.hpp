#pragma once
// The database service of charge templates. Its features import a charge template file into
// new charge readings of one template, and answer a template with its largest charge reading.
//
// A template file is semicolon-separated: rows before the header row "Date";"kW" are passed
// over, then each row is a date and time ("yyyy/mm/dd hh:mi:ss") and a charge, taken as whole
// watts. The file is read whole and every row checked before anything is stored: a file
// without its header or data rows, or with a row that gives no storable reading, is refused
// with the line and the reason, and nothing is stored. Blank lines are passed over.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metering/charge_template.hpp"
#include "persistence/services/dedicated_db_service.hpp"
#include "platform/csv/csv_reader.hpp"

namespace ewf {

class CHARGE_TEMPLATE_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view import_from_csv_feature = "import_from_csv";
    static constexpr std::string_view max_charge_for_id_feature = "max_charge_for_id";
    static constexpr std::string_view date_time_format = "yyyy/mm/dd hh:mi:ss";

    using csv_row = CSV_READER::row;

    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<CHARGE_TEMPLATE_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<CHARGE_TEMPLATE_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "CHARGE_TEMPLATE_DB_SERVICE"; }
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // The header row has been read; a service imports one file.
    bool header_has_been_passed() const { return header_has_been_passed_; }
    std::int32_t csv_line_index() const { return csv_line_index_; }
    static bool is_header_line(const csv_row& row);
    void set_header_passed(const csv_row& row);

    // Argument 1 the file's path on the server, argument 2 the template's key. Leaves the
    // template, with its new readings, as the service's item.
    void import_from_csv(REST_REQUEST& a_rest_request);
    // One row of the file; a data row becomes a charge reading of the template.
    void impl_action_for_each_csv_line(const csv_row& row, const std::string& label);

    // The template keyed by argument 1 with its largest charge reading; an empty list when it
    // has none or no such template exists.
    std::shared_ptr<ENTITY_LIST> max_charge_for_id(REST_REQUEST& a_rest_request);

  protected:
    CHARGE_TEMPLATE_DB_SERVICE() : DB_SERVICE(CHARGE_TEMPLATE::descriptor()) {}
    friend std::unique_ptr<CHARGE_TEMPLATE_DB_SERVICE> make_dedicated_db_service<CHARGE_TEMPLATE_DB_SERVICE>(
        DB_CONNECTION&);

    void set_callable_features() override;

  private:
    // Hands each row to the row step until the data rows would make more than `max_readings`
    // readings; false when they would, and the rest of the file is not read.
    bool read_rows(const std::string& text, const std::string& label, std::int64_t max_readings);
    // The reason a data row gives no reading, or "" when it gave one.
    std::string add_data_row(const csv_row& row, const std::string& label);
    // Ends the import with an INVALID_REQUEST: nothing is stored and no item is answered.
    void refuse_import(const std::string& message);

    bool header_has_been_passed_ = false;
    std::int32_t csv_line_index_ = 0;
    // Why the file is refused: the first row that gives no reading.
    std::string refusal_;
};

}  // namespace ewf
