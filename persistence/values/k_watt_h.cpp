/*
 * Makes energy amounts, writes them as text and logs how a day's figure came about. Both creators
 * go through `set_item`, so a negative or NaN figure fails there.
 */
#include "persistence/values/k_watt_h.hpp"

#include "persistence/sql/sql_util.hpp"
#include "persistence/values/pseudo_random_sequence.hpp"
#include "persistence/values/real_text.hpp"
#include "platform/time/date_time_format.hpp"

namespace ewf {

K_WATT_H K_WATT_H::make_from_real_64(double kilowatt_hours) {
    K_WATT_H value;
    value.set_item(kilowatt_hours);
    return value;
}

K_WATT_H K_WATT_H::make_random() {
    K_WATT_H value;
    value.set_item(PSEUDO_RANDOM_SEQUENCE().item());
    return value;
}

std::string K_WATT_H::out() const {
    // Seventeen significant digits let the text read back as the same double.
    std::string text = real_text_17g(item());
    ensure(!text.empty(), "out_not_void");
    return text;
}

void K_WATT_H::log_day_energy(double mean_watts, const DATE_TIME& first_date_time) const {
    // Month and day unpadded, as in the bounds of a date range.
    static const DATE_TIME_FORMAT date_time_format(SQL_UTIL::sql_timestamp_format);
    // A mean of 500 W is logged as 500 * 24 / 1000 = 12 kWh. It can differ from the result, which
    // adds nothing for hours without readings.
    logger().write_information([&] {
        return "make_from_charge_units_average-> l_total_sum:" + real_text_17g(mean_watts * 24 / 1000);
    });
    logger().write_information([&] {
        return "make_from_charge_units_average-> date:" + date_time_format.format(first_date_time) +
               " result value:" + out();
    });
}

}  // namespace ewf
