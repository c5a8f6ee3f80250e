#pragma once
// A fetched row: column names and values, positions from 1. Rows of one result share their
// column names, so copying a row does not copy the names.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc/odbc_value.hpp"

namespace ewf {

class ODBC_ROW {
  public:
    using NAMES = std::vector<std::optional<std::string>>;

    // The empty row: no columns.
    ODBC_ROW() = default;
    // Precondition "names_match_values".
    ODBC_ROW(std::shared_ptr<const NAMES> names, std::vector<std::optional<ODBC_VALUE>> values);

    int column_count() const { return static_cast<int>(values_.size()); }
    bool is_empty() const { return values_.empty(); }
    // Absent when the driver gives no name. Precondition "valid_position".
    const std::optional<std::string>& column_name(int position) const;
    // Absent for NULL. Precondition "valid_position".
    const std::optional<ODBC_VALUE>& value(int position) const;

  private:
    std::shared_ptr<const NAMES> names_;
    std::vector<std::optional<ODBC_VALUE>> values_;
};

}  // namespace ewf
