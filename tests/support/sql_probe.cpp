/*
 * Runs SQL text through query and update objects and gathers the rows in the probe itself, which
 * the constructor registers as its own row action.
 */
#include "support/sql_probe.hpp"

#include "persistence/sql/string_sql_query.hpp"
#include "persistence/sql/string_sql_update.hpp"
#include "support/test_entities.hpp"

namespace ewf::test {

SQL_PROBE::SQL_PROBE(DB_CONNECTION& connection) {
    make(connection);
    set_base_selection_action(*this);
}

void SQL_PROBE::query(const std::string& text) {
    starts = 0;
    // Rows are replaced, not added to, so copy what is needed before the next query.
    rows.clear();
    execute_query(*STRING_SQL_QUERY::make_from_string(make_entity<TEST_NODE>(), text));
}

void SQL_PROBE::update(const std::string& text) {
    execute_update(*STRING_SQL_UPDATE::make_from_string(make_entity<TEST_NODE>(), text));
}

std::optional<ODBC_VALUE> SQL_PROBE::select_value(const std::string& literal) {
    query("SELECT " + literal);
    return rows.at(0).value(1);
}

}  // namespace ewf::test
