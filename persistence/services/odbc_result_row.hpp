#pragma once
// A row of the database access library seen as a result row of entity values.
#include "persistence/entities/result_row.hpp"
#include "platform/odbc/odbc_row.hpp"

namespace ewf {

// Text columns arrive as wide text, as the library's extended value types deliver them.
FIELD_VALUE field_value_from_odbc(const ODBC_VALUE& value);

class ODBC_RESULT_ROW : public RESULT_ROW {
  public:
    explicit ODBC_RESULT_ROW(const ODBC_ROW& row) : row_(row) {}
    int column_count() const override { return row_.column_count(); }
    std::optional<std::string> column_name(int position) const override { return row_.column_name(position); }
    std::optional<FIELD_VALUE> value(int position) const override;

  private:
    const ODBC_ROW& row_;
};

}  // namespace ewf
