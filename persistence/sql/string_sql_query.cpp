/*
 * Makes a query from ready text and confirms that the text was kept unchanged; `s` is copied, not
 * moved, so the postcondition can still compare it.
 */
#include "persistence/sql/string_sql_query.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<STRING_SQL_QUERY> STRING_SQL_QUERY::make_from_string(ENTITY_REF a_base_entity,
                                                                     std::string s) {
    std::shared_ptr<STRING_SQL_QUERY> result(new STRING_SQL_QUERY(a_base_entity, s));
    result->ensure_made(a_base_entity);
    ensure(result->content_ == s, "content = s");
    return result;
}

}  // namespace ewf
