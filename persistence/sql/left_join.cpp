/*
 * Binds JOIN's creation templates to LEFT_JOIN; the template allocates the object, fills its
 * texts, checks the invariant and returns it.
 */
#include "persistence/sql/left_join.hpp"

namespace ewf {

std::shared_ptr<LEFT_JOIN> LEFT_JOIN::make_from_fields(std::string a_table_name_to_join,
                                                       std::optional<std::string> a_join_table_alias,
                                                       std::string a_join_table_name,
                                                       std::string a_join_table_column,
                                                       std::string a_join_target_table_name,
                                                       std::string l_join_target_column) {
    // The order must match the template's parameters: nearly all are plain strings, so a swapped
    // pair would still compile and join on the wrong columns.
    return made_from_fields<LEFT_JOIN>(std::move(a_table_name_to_join), std::move(a_join_table_alias),
                                       std::move(a_join_table_name), std::move(a_join_table_column),
                                       std::move(a_join_target_table_name), std::move(l_join_target_column));
}

std::shared_ptr<LEFT_JOIN> LEFT_JOIN::default_create() {
    return default_created<LEFT_JOIN>();
}

}  // namespace ewf
