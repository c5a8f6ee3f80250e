#pragma once
// The database service of measuring points, with the reading state of a meter file import:
// the kept header row, the timestamp format and the row counters. A service runs at most
// one import (it lives for one request, and a request calls one feature).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metering/measuring_point.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class MEASURING_POINT_DB_SERVICE : public DB_SERVICE {
  public:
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

  protected:
    MEASURING_POINT_DB_SERVICE() : DB_SERVICE(MEASURING_POINT::descriptor()) {}
    friend std::unique_ptr<MEASURING_POINT_DB_SERVICE> make_dedicated_db_service<MEASURING_POINT_DB_SERVICE>(
        DB_CONNECTION&);

  private:
    std::optional<std::vector<std::string>> csv_header_;
    std::string date_time_format_;
    bool csv_header_is_valid_ = false;
    std::int32_t csv_header_line_index_ = 1;
    std::int32_t csv_line_index_ = 0;
    std::int32_t csv_start_line_index_ = 1;
};

}  // namespace ewf
