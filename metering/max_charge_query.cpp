/*
 * Finds a record's largest charge reading with one SQL query and fills both from the same row. The
 * key is checked in the request first, then set on a default record that gives the query its
 * table, and the relationship supplies the joins and the reading's columns.
 */
#include "metering/max_charge_query.hpp"

#include <optional>

#include "base/zem_util.hpp"
#include "metering/charge_unit.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/order_clause.hpp"
#include "platform/core/contract.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);
const std::string value_column(CHARGE_UNIT::value_field_name);

// The readings' table joined to the record: through the join table, or on their foreign key.
std::vector<JOIN_REF> charge_joins(const ONE_TO_MANY& charge_relationship, const std::string& table) {
    // A relationship kept in a join table brings its own joins; the cast gives null for any other,
    // which is joined on the readings' foreign key below.
    if (auto through_table = dynamic_cast<const ONE_TO_MANY_JOIN*>(&charge_relationship))
        return through_table->to_joins();
    const std::string readings = charge_relationship.secondary_type().table_name();
    return {INNER_JOIN::make_from_fields(readings, std::nullopt, readings,
                                         charge_relationship.primary_foreign_key(), table, key_column)};
}
}  // namespace

std::int64_t max_charge_key_argument(const REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    const std::vector<std::string>& arguments = a_rest_request.request_feature()->arguments();
    require(arguments.size() == 1, "valid_arguments");
    const std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(arguments.front());
    // Text that gives no integer and a number below 1 fail alike: "abc", "0" and "-5" all break
    // this precondition.
    require(key.has_value() && *key > 0, "first_argument_is_integer");
    return *key;
}

std::shared_ptr<COMPOSED_SQL_QUERY> max_charge_query(const ONE_TO_MANY& charge_relationship,
                                                     std::int64_t key) {
    ENTITY_REF record = charge_relationship.primary_type().make_default();
    dynamic_cast<PK_DB_ENTITY&>(*record).set_primary_key(key);
    const std::string table = record->table_name();
    auto query = COMPOSED_SQL_QUERY::make(record);
    for (JOIN_REF& join : charge_joins(charge_relationship, table)) query->join_clauses().push_back(join);
    query->add_constraint(
        FIELD_CONSTRAINT::make(table, key_column, CONSTRAINT::equal_operator, FIELD_VALUE(key)));
    // The record's own columns and the reading's travel in the same row, so one query fills both.
    query->select_clauses().push_back(table + ".*");
    for (std::string& clause : charge_relationship.to_api_select_clauses())
        query->select_clauses().push_back(std::move(clause));
    // An order already on the query would rank ahead of the value, and the limit of one row could
    // then keep a smaller reading.
    query->order_clauses().clear();
    query->order_clauses().push_back(ORDER_CLAUSE::make(charge_relationship.secondary_type().table_name(),
                                                        value_column, ORDER_CLAUSE::desc_nulls_last_way));
    query->set_limit(1);
    return query;
}

void load_max_charge(DB_SERVICE& service, ONE_TO_MANY& charge_relationship, std::int64_t key) {
    std::shared_ptr<COMPOSED_SQL_QUERY> query = max_charge_query(charge_relationship, key);
    // Set before the load, so that the reading is taken from the joined columns of the row.
    charge_relationship.set_loadable_from_resultset(true);
    service.load_entities(*query);
}

}  // namespace ewf
