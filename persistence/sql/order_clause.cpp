/*
 * Creates an order item and writes it as SQL text.
 */
#include "persistence/sql/order_clause.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<ORDER_CLAUSE> ORDER_CLAUSE::make(std::optional<std::string> a_table_name, std::string a_field,
                                                 std::string_view a_way) {
    // Arguments are copied in, since the postconditions compare them afterwards.
    std::shared_ptr<ORDER_CLAUSE> result(new ORDER_CLAUSE(a_table_name, a_field, a_way));
    ensure(result->way_ == a_way, "way = a_way");
    ensure(result->table_name_ == a_table_name, "table_name = a_table_name");
    ensure(result->field_ == a_field, "field = a_field");
    invariant(valid_way(result->way_), "valid_way (way)");
    return result;
}

std::string ORDER_CLAUSE::to_sql() const {
    std::string result;
    if (table_name_) result = *table_name_ + ".";
    // The way starts with its own space: "t", "name" and " ASC" give "t.name ASC".
    return result + field_ + way_;
}

}  // namespace ewf
