/*
 * Ties request feature names to the methods that answer them, keeps the header row of a file
 * during an import, and answers the largest charge reading of one measuring point.
 */
#include "metering/measuring_point_db_service.hpp"

#include "metering/charge_unit.hpp"
#include "metering/max_charge_query.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

void MEASURING_POINT_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    add_callable_feature(items_monthly_energy_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_monthly_energy_for_chart);
    // Feature and method names do not match word for word: "import_from_abb_csv" runs the platform
    // export import, "import_from_zem_csv_abb" the meter file one.
    add_callable_feature(import_from_abb_csv_feature, this,
                         &MEASURING_POINT_DB_SERVICE::import_from_abb_platform_csv);
    add_callable_feature(import_from_zem_csv_abb_feature, this,
                         &MEASURING_POINT_DB_SERVICE::import_from_zem_abb_csv);
    add_callable_feature(import_from_zem_csv_legrand_14668_feature, this,
                         &MEASURING_POINT_DB_SERVICE::import_from_zem_legrand_14668_csv);
    add_callable_feature(import_from_zem_csv_schneider_pm5500_csv_feature, this,
                         &MEASURING_POINT_DB_SERVICE::import_from_zem_schneider_pm5500_csv);
    add_callable_feature(items_from_date_time_interval_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_from_date_time_interval_request);
    add_callable_feature(items_from_date_time_average_feature, this,
                         &MEASURING_POINT_DB_SERVICE::items_from_date_time_averages);
    add_callable_feature(max_charge_for_id_feature, this, &MEASURING_POINT_DB_SERVICE::max_charge_for_id);
    ensure(!callable_features().empty(), "callable_features_created");
}

void MEASURING_POINT_DB_SERVICE::set_csv_header(const csv_row& row) {
    if (csv_line_index_ != csv_header_line_index_) return;
    csv_header_ = row;
    // Valid means only that the row has at least one cell; the column names are not checked here.
    csv_header_is_valid_ = !row.empty();
}

std::shared_ptr<ENTITY_LIST> MEASURING_POINT_DB_SERVICE::max_charge_for_id(REST_REQUEST& a_rest_request) {
    const std::int64_t key = max_charge_key_argument(a_rest_request);
    // The cast to a reference relies on the constructor fixing the entity type to MEASURING_POINT.
    // The prototype only lends its charge relationship to the query; the answer is this service's
    // own list.
    MEASURING_POINT& prototype = dynamic_cast<MEASURING_POINT&>(*item_prototype_ref());
    load_max_charge(*this, prototype.charge_unit_relationship(), key);
    return items_list();
}

}  // namespace ewf
