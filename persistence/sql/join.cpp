/*
 * Holds the parts of a join that do not depend on its kind: storing the six texts, checking them
 * and writing the SQL. Derived classes add only the keyword, through predicate().
 */
#include "persistence/sql/join.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void JOIN::make_from_fields_of(std::string a_table_name_to_join,
                               std::optional<std::string> a_join_table_alias, std::string a_join_table_name,
                               std::string a_join_table_column, std::string a_join_target_table_name,
                               std::string l_join_target_column) {
    // Copied rather than moved, because the postconditions below still compare the arguments.
    table_name_to_join_ = a_table_name_to_join;
    table_alias_ = a_join_table_alias;
    table_name_ = a_join_table_name;
    table_column_ = a_join_table_column;
    target_table_name_ = a_join_target_table_name;
    target_column_ = l_join_target_column;
    ensure(table_name_to_join_ == a_table_name_to_join, "table_name_to_join = a_table_name_to_join");
    ensure(table_alias_ == a_join_table_alias, "table_alias = a_join_table_alias");
    ensure(table_name_ == a_join_table_name, "table_name = a_join_table_name");
    ensure(table_column_ == a_join_table_column, "table_column = a_join_table_column");
    ensure(target_table_name_ == a_join_target_table_name, "target_table_name = a_join_target_table_name");
    ensure(target_column_ == l_join_target_column, "target_column = l_join_target_column");
}

void JOIN::default_create_of() {
    make_from_fields_of("", std::string(), "", "", "", "");
}

void JOIN::check_invariant() const {
    // The creation templates call this once the object is complete, so the virtual call reaches
    // the derived class's keyword.
    invariant([this] { return !predicate().empty(); }, "not predicate.is_empty");
}

std::string JOIN::to_sql() const {
    std::string result = predicate() + table_name_to_join_;
    // An empty alias still writes its separating space.
    if (table_alias_) result += " " + *table_alias_;
    // The alias is not substituted here, so a caller that gives one passes it as table_name too:
    // "orders", "o", "o", "id", "items", "order_id" give "INNER JOIN orders o ON o.id =
    // items.order_id".
    result += " ON " + table_name_ + "." + table_column_ + " = " + target_table_name_ + "." + target_column_;
    return result;
}

}  // namespace ewf
