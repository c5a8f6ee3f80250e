#include "metering/measuring_point_db_service.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void MEASURING_POINT_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    add_callable_feature(items_monthly_energy_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_monthly_energy_for_chart);
    add_callable_feature(items_from_date_time_interval_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_from_date_time_interval_request);
    add_callable_feature(items_from_date_time_average_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_from_date_time_averages);
    ensure(!callable_features().empty(), "callable_features_created");
}

}  // namespace ewf
