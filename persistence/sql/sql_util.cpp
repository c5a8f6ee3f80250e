/*
 * Writes a date-time as a quoted SQL literal.
 */
#include "persistence/sql/sql_util.hpp"

#include "platform/time/date_time_format.hpp"

namespace ewf {

std::string SQL_UTIL::date_time_to_sql_timestamp(const DATE_TIME& a_date_time) {
    // Built once, on the first call, then reused.
    static const DATE_TIME_FORMAT format(sql_timestamp_format);
    return "'" + format.format(a_date_time) + "'";
}

}  // namespace ewf
