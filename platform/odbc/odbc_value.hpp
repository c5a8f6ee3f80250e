#pragma once
// One column value of a fetched row. Integers up to SQL_INTEGER are 32-bit, SQL_BIGINT 64-bit;
// SQL_REAL is float; SQL_DOUBLE, SQL_FLOAT, SQL_NUMERIC and SQL_DECIMAL are double; dates and
// timestamps (to the millisecond) have their own types; every other column is read as text.
#include <cstdint>
#include <variant>

#include "platform/odbc/odbc_text.hpp"
#include "platform/time/date.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

using ODBC_VALUE = std::variant<bool, std::int32_t, std::int64_t, float, double, ODBC_TEXT, DATE, DATE_TIME>;

}  // namespace ewf
