#pragma once
// The database service of measuring points, with the reading state of a meter file import:
// the kept header row, the timestamp format and the row counters. A service runs at most
// one import (it lives for one request, and a request calls one feature). Its callable
// features also answer the chart series of the points' readings.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_offset.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/services/dedicated_db_service.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

class MEASURING_POINT_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view items_monthly_energy_feature = "items_monthly_energy";
    static constexpr std::string_view items_from_date_time_interval_feature = "items_from_date_time_interval";
    static constexpr std::string_view items_from_date_time_average_feature = "items_from_date_time_average";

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

    std::optional<std::vector<std::string>> csv_header_;
    std::string date_time_format_;
    bool csv_header_is_valid_ = false;
    std::int32_t csv_header_line_index_ = 1;
    std::int32_t csv_line_index_ = 0;
    std::int32_t csv_start_line_index_ = 1;
};

}  // namespace ewf
