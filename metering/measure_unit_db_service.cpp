/*
 * Loads the readings of one measuring point or charge template within a date interval, oldest
 * first. The service's item prototype supplies the table and the declared relationships, from
 * which one request is built and run; the result is the service's own item list. Apart from that,
 * a table pairs each series reading type with a test for its service, and the name check goes
 * through the same table.
 */
#include "metering/measure_unit_db_service.hpp"

#include "metering/charge_template.hpp"
#include "metering/charge_unit.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "metering/current_unit_db_service.hpp"
#include "metering/measuring_point.hpp"
#include "metering/tension_unit_db_service.hpp"
#include "persistence/sql/date_constraint.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
// Column names and the index identifier are the same for every reading kind.
using READING = CHARGE_UNIT;

// A plain function for each service type, so that its address can stand in the table below and a
// service be tested without its class being named there.
template <typename Service>
bool is_a(const DB_SERVICE& service) {
    return dynamic_cast<const Service*>(&service) != nullptr;
}

// Turns a relationship that was not found into a failed check here, before the null pointer is
// dereferenced.
const RELATIONSHIP& declared(const RELATIONSHIP* relationship) {
    check(relationship != nullptr, "implement_me");
    return *relationship;
}
}  // namespace

const std::vector<MEASURE_UNIT_DB_SERVICE::SERIES_READING_TYPE>&
MEASURE_UNIT_DB_SERVICE::series_reading_types() {
    // Built on the first call and shared afterwards. A type added here also has its lowercase
    // class name accepted by valid_measure_unit_db_service.
    static const std::vector<SERIES_READING_TYPE> types = {
        {&CHARGE_UNIT::descriptor(), &is_a<CHARGE_UNIT_DB_SERVICE>},
        {&TENSION_UNIT::descriptor(), &is_a<TENSION_UNIT_DB_SERVICE>},
        {&CURRENT_UNIT::descriptor(), &is_a<CURRENT_UNIT_DB_SERVICE>},
    };
    return types;
}

bool MEASURE_UNIT_DB_SERVICE::valid_measure_unit_db_service(std::string_view a_name) {
    for (const SERIES_READING_TYPE& reading : series_reading_types()) {
        if (a_name == reading.type->class_name_lowercase()) return true;
    }
    return false;
}

const RELATIONSHIP& MEASURE_UNIT_DB_SERVICE::relationship_to(
    const PK_DB_ENTITY& a_relationship_entity) const {
    const bool measuring_point = dynamic_cast<const MEASURING_POINT*>(&a_relationship_entity) != nullptr;
    // A charge template counts only when this service reads charge units; with a service of
    // another kind the check below fails.
    const bool charge_template = dynamic_cast<const CHARGE_TEMPLATE*>(&a_relationship_entity) != nullptr &&
                                 entity_type().conforms_to(CHARGE_UNIT::descriptor());
    check(measuring_point || charge_template, "implement_me");
    return declared(reading_prototype().relationship_where_secondary_is_type(
        a_relationship_entity.entity_type().class_name_lowercase()));
}

const RELATED_DB_ENTITY& MEASURE_UNIT_DB_SERVICE::reading_prototype() const {
    // The cast gives null both for a missing prototype and for one without relationships, so the
    // one check covers both.
    auto prototype = dynamic_cast<const RELATED_DB_ENTITY*>(item_prototype());
    check(prototype != nullptr, "implement_me");
    return *prototype;
}

const std::shared_ptr<ENTITY_LIST>& MEASURE_UNIT_DB_SERVICE::items_from_date_time_interval(
    const DATE_TIME& a_start_date_time, const DATE_TIME& an_end_date_time,
    const PK_DB_ENTITY& a_relationship_entity, const CONSTRAINT_REF& an_extra_constraint,
    bool with_related_entities) {
    // Equal ends are accepted; a start later than the end is not.
    require(a_start_date_time <= an_end_date_time, "a_start_date_time.is_less_equal (an_end_date_time)");
    require(a_relationship_entity.primary_key() > 0, "a_relationship_entity.primary_key > 0");
    std::shared_ptr<DB_REQUEST> request = DB_REQUEST::default_create();
    request->add_relationship_loadable_from_resultset(declared(
        reading_prototype().relationship_where_secondary_is_identifiable(READING::an_index_identifier)));
    // The constraint that follows names this relationship's joined table, so the relationship has
    // to be part of the request.
    request->add_relationship_loadable_from_resultset(relationship_to(a_relationship_entity));
    // The alias that the load gives the related entity's joined table.
    request->constraints().push_back(FIELD_CONSTRAINT::make(
        a_relationship_entity.table_name() + "_join", std::string(PK_DB_ENTITY::primary_key_field_name),
        CONSTRAINT::equal_operator, FIELD_VALUE(a_relationship_entity.primary_key())));
    const std::string table = item_prototype()->table_name();
    request->constraints().push_back(DATE_CONSTRAINT::make_from_interval(
        table, a_start_date_time, an_end_date_time, std::string(READING::date_time_field_name)));
    // A null extra constraint means that the caller adds none.
    if (an_extra_constraint) request->constraints().push_back(an_extra_constraint);
    request->add_order_clause(
        ORDER_CLAUSE::make(table, std::string(READING::date_time_field_name), ORDER_CLAUSE::asc_way));
    // Both ways run the same request, so the flag changes neither the constraints nor the order.
    if (with_related_entities) {
        load_with_relationships(*request);
    } else {
        load_without_relationships(*request);
    }
    return items_list();
}

}  // namespace ewf
