#pragma once
// The database service of measuring points, with the reading state of a meter file import:
// the kept header row, the timestamp format and the row counters. A service runs at most
// one import (it lives for one request, and a request calls one feature). Its callable
// features also answer the chart series of the points' readings.
//
// Its features import the four kinds of meter file into a measuring point's readings: the
// file is read whole and checked first, every row becomes readings in memory, and the new
// readings are stored afterwards with INSERT ... ON CONFLICT DO NOTHING, so a reading the
// database holds already is skipped. A row that cannot give all its readings is skipped with
// a warning, and each import records its report as an event of the measuring point.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/date_offset.hpp"
#include "metering/import_warnings.hpp"
#include "metering/measuring_point.hpp"
#include "metering/reading_reason.hpp"
#include "persistence/services/dedicated_db_service.hpp"
#include "platform/csv/csv_reader.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

class CHARGE_UNIT;
class ENUMERATE;
class ENUMERATE_DB_SERVICE;

class MEASURING_POINT_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view items_monthly_energy_feature = "items_monthly_energy";
    static constexpr std::string_view items_from_date_time_interval_feature = "items_from_date_time_interval";
    static constexpr std::string_view items_from_date_time_average_feature = "items_from_date_time_average";
    static constexpr std::string_view import_from_abb_csv_feature = "import_from_abb_csv";
    static constexpr std::string_view import_from_zem_csv_abb_feature = "import_from_zem_csv_abb";
    static constexpr std::string_view import_from_zem_csv_legrand_14668_feature =
        "import_from_zem_csv_legrand_14668";
    static constexpr std::string_view import_from_zem_csv_schneider_pm5500_csv_feature =
        "import_from_zem_csv_schneider_pm5500_csv";
    static constexpr std::string_view max_charge_for_id_feature = "max_charge_for_id";
    // The timestamps of the meter kinds, as written ("Z" dropped, "T" read as the blank).
    static constexpr std::string_view meter_date_time_format = "yyyy-mm-ddThh:mi:ssZ";
    static constexpr std::int32_t meter_start_line_index = 2;
    static constexpr std::int32_t platform_start_line_index = 10;

    using csv_row = CSV_READER::row;
    // The step that one row of a file goes through: the row, the measuring point's key, the label.
    using csv_row_step = void (MEASURING_POINT_DB_SERVICE::*)(const csv_row&, std::int64_t,
                                                              const std::string&);

    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<MEASURING_POINT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<MEASURING_POINT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "MEASURING_POINT_DB_SERVICE"; }
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // The header row of the file being imported, once read.
    const std::optional<std::vector<std::string>>& csv_header() const { return csv_header_; }
    const std::string& date_time_format() const { return date_time_format_; }
    bool csv_header_is_valid() const { return csv_header_is_valid_; }
    // Row numbers count every line of the file from 1, empty lines included.
    std::int32_t csv_header_line_index() const { return csv_header_line_index_; }
    std::int32_t csv_line_index() const { return csv_line_index_; }
    std::int32_t csv_start_line_index() const { return csv_start_line_index_; }
    // On the header row, a copy of it: the reader reuses its row list.
    void set_csv_header(const csv_row& row);

    // The imports: argument 1 the file's path on the server, argument 2 the measuring point's
    // key. Each answers the service's items, which hold the measuring point with the readings
    // of the import; none when the file or the key is refused (the error says why).
    std::shared_ptr<ENTITY_LIST> import_from_abb_platform_csv(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> import_from_zem_abb_csv(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> import_from_zem_legrand_14668_csv(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> import_from_zem_schneider_pm5500_csv(REST_REQUEST& a_rest_request);
    // What sets one kind of meter file apart.
    struct IMPORT_KIND;
    // The driver shared by the four: reads the file, hands each row to `row_step`, stores.
    std::shared_ptr<ENTITY_LIST> import_from_csv_impl(REST_REQUEST& a_rest_request, csv_row_step row_step);

    // The row steps; the two three-phase kinds read the same columns the same way.
    void impl_for_each_csv_line_import_from_zem_abb_csv(const csv_row& row, std::int64_t key,
                                                        const std::string& label);
    void impl_for_each_csv_line_import_from_zem_schneider_pm5500_csv(const csv_row& row, std::int64_t key,
                                                                     const std::string& label);
    void impl_for_each_csv_line_import_from_zem_legrand_14668_csv(const csv_row& row, std::int64_t key,
                                                                  const std::string& label);
    void impl_for_each_csv_line_import_from_abb_platform_csv(const csv_row& row, std::int64_t key,
                                                             const std::string& label);

    // The measuring point keyed by argument 1 with its largest charge reading; an empty list
    // when it has none or no such measuring point exists.
    std::shared_ptr<ENTITY_LIST> max_charge_for_id(REST_REQUEST& a_rest_request);

    // Chart series: one measuring point per key asked for, made from its key alone and carrying
    // the series in its list of the readings' kind.
    // "items_monthly_energy" (date, keys, time-zone entries): the day energies of the month.
    std::shared_ptr<ENTITY_LIST> items_monthly_energy_for_chart(REST_REQUEST& a_rest_request);
    // "items_from_date_time_interval" (start, end, key, time-zone entries, reading type, reading
    // type, reading type): the readings of that kind, of every index.
    std::shared_ptr<ENTITY_LIST> items_from_date_time_interval_request(REST_REQUEST& a_rest_request);
    // "items_from_date_time_average" (start, end, minutes, key, time-zone entries, unused,
    // reading type): the readings of that kind of the index "Neutral".
    std::shared_ptr<ENTITY_LIST> items_from_date_time_averages(REST_REQUEST& a_rest_request);
    // The readings of the kind `a_measure_unit_type` of each point between the two instants,
    // each moved by plus the offset of its stored day.
    std::shared_ptr<ENTITY_LIST> items_from_date_time_interval(const DATE_TIME& a_start_date_time,
                                                               const DATE_TIME& an_end_date_time,
                                                               const std::vector<std::int64_t>& some_keys,
                                                               const std::string& a_measure_unit_type,
                                                               const std::vector<DATE_OFFSET>& some_offsets,
                                                               const CONSTRAINT_REF& an_extra_constraint,
                                                               bool with_related_entities);

  protected:
    MEASURING_POINT_DB_SERVICE() : DB_SERVICE(MEASURING_POINT::descriptor()) {}
    friend std::unique_ptr<MEASURING_POINT_DB_SERVICE> make_dedicated_db_service<MEASURING_POINT_DB_SERVICE>(
        DB_CONNECTION&);

    void set_callable_features() override;

  private:
    // Records the error of a series that found no proper service, then fails the check `tag`.
    [[noreturn]] void fail_request(const std::string& message, std::string_view tag);
    std::shared_ptr<ENTITY_LIST> import_kind(REST_REQUEST& a_rest_request, const IMPORT_KIND& kind);
    // Hands each row to `row_step` until the data rows would make more than `max_readings`
    // readings; false when they would, and the rest of the file is not read.
    bool read_rows(const std::string& text, std::int64_t key, const std::string& label, csv_row_step row_step,
                   std::int64_t max_readings);
    void store_readings();
    // The eleven readings of a three-phase row.
    void import_three_phase_row(const csv_row& row, const std::string& label);
    // A data row of a meter kind that has the header's shape; else its warning, and false.
    bool row_fits_header(const csv_row& row);
    // The row's valid readings are added; an invalid one is left out and its reasons become the
    // import's warnings.
    template <typename... Readings>
    void add_row_readings(const std::shared_ptr<Readings>&... readings);
    // The platform export's reading of a row from its date and charge cells, or none (with a warning).
    std::shared_ptr<CHARGE_UNIT> platform_reading(const csv_row& row, std::int32_t line);
    // Logged, then kept for the report.
    void add_warning(const std::string& warning);
    // The reasons that readings of the row being read logged, kept for the report.
    void add_reasons(const std::vector<READING_REASON>& reasons);
    std::shared_ptr<ENUMERATE> index_named(const std::string& name);
    MEASURING_POINT_REF imported_point() const;

    std::optional<std::vector<std::string>> csv_header_;
    std::string date_time_format_;
    bool csv_header_is_valid_ = false;
    std::int32_t csv_header_line_index_ = 1;
    std::int32_t csv_line_index_ = 0;
    std::int32_t csv_start_line_index_ = 1;
    // The most readings that one data row of the file's kind makes.
    std::int32_t csv_readings_per_row_ = 1;
    ENUMERATE_DB_SERVICE* enumerates_ = nullptr;
    // The imported point as its readings name it: by its key alone.
    MEASURING_POINT_REF readings_point_;
    IMPORT_WARNINGS report_warnings_;
    std::unordered_set<std::string> rowless_reasons_;
};

}  // namespace ewf
