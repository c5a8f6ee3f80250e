#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/loggable.hpp"
#include "persistence/values/electrical_value.hpp"
#include "persistence/values/randomable.hpp"
#include "platform/core/contract.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

// Energy in kilowatt-hours.
class K_WATT_H : public ELECTRICAL_VALUE<double>, public RANDOMABLE, public LOGGABLE {
  public:
    K_WATT_H() = default;
    static K_WATT_H make_from_real_64(double kilowatt_hours);
    // The first value of the fixed-seed pseudo-random sequence: the same on every call.
    static K_WATT_H make_random();

    // The energy of one day from its charge readings in time order (pointers to readings with a
    // `date_time()` and a `value()` in watts): the mean power of each hour of the day that has
    // readings, summed, in kilowatt-hours. An hour is a reading's own hour, so an hour without
    // readings adds nothing and shifts no later hour. Preconditions "some_items_same_day" and
    // "not some_items.is_empty".
    template <typename Readings>
    static K_WATT_H make_from_charge_units_average(const Readings& some_items);
    // Whether every reading is stamped on the day of the month of the first (true for none).
    template <typename Readings>
    static bool items_same_day(const Readings& some_items);

    std::string class_for_logger() const override { return "K_WATT_H"; }
    double to_real_64() const { return item(); }
    std::string out() const;

  private:
    static double mean(std::int64_t watts_sum, std::int64_t count) {
        return static_cast<double>(watts_sum) / static_cast<double>(count);
    }
    // The two lines of a day's energy: the day's mean power over 24 hours in kilowatt-hours
    // (`mean_watts` of all readings), then the first reading's instant and the result.
    void log_day_energy(double mean_watts, const DATE_TIME& first_date_time) const;
};

template <typename Readings>
K_WATT_H K_WATT_H::make_from_charge_units_average(const Readings& some_items) {
    require(items_same_day(some_items), "some_items_same_day");
    require(!some_items.empty(), "not some_items.is_empty");
    double hourly_means_sum = 0;
    std::int64_t all_watts = 0;
    int hour = some_items.front()->date_time().hour();
    std::int64_t hour_watts = 0;
    std::int64_t hour_count = 0;
    for (const auto& reading : some_items) {
        const std::int64_t watts = reading->value().to_integer_64();
        if (reading->date_time().hour() != hour) {
            hourly_means_sum += mean(hour_watts, hour_count);
            hour = reading->date_time().hour();
            hour_watts = 0;
            hour_count = 0;
        }
        hour_watts += watts;
        hour_count += 1;
        all_watts += watts;
    }
    hourly_means_sum += mean(hour_watts, hour_count);
    K_WATT_H result = make_from_real_64(hourly_means_sum / 1000);
    result.log_day_energy(mean(all_watts, static_cast<std::int64_t>(some_items.size())),
                          some_items.front()->date_time());
    return result;
}

template <typename Readings>
bool K_WATT_H::items_same_day(const Readings& some_items) {
    if (some_items.empty()) return true;
    const int day = some_items.front()->date_time().day();
    return std::all_of(some_items.begin(), some_items.end(),
                       [day](const auto& reading) { return reading->date_time().day() == day; });
}

}  // namespace ewf
