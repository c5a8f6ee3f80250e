/*
 * Makes a modifying statement from ready text and confirms that entity and text were kept as
 * given; both are copied, so the postconditions can still compare them.
 */
#include "persistence/sql/string_sql_update.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

std::shared_ptr<STRING_SQL_UPDATE> STRING_SQL_UPDATE::make_from_string(ENTITY_REF a_base_entity,
                                                                       std::string s) {
    std::shared_ptr<STRING_SQL_UPDATE> result(new STRING_SQL_UPDATE(a_base_entity, s));
    ensure(result->base_entity() == a_base_entity, "base_entity = a_base_entity");
    ensure(result->content_ == s, "content = s");
    return result;
}

}  // namespace ewf
