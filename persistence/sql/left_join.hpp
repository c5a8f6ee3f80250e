/*
 * Supplies the LEFT JOIN keyword to the text that JOIN assembles, so a row without a match stays
 * in the result, with NULL in the joined table's columns.
 */
#pragma once
// For identifiable many-to-one relationships, whose related row may be missing.
#include <memory>
#include <optional>
#include <string>

#include "persistence/sql/join.hpp"

namespace ewf {

class LEFT_JOIN : public JOIN {
  public:
    static std::shared_ptr<LEFT_JOIN> make_from_fields(std::string a_table_name_to_join,
                                                       std::optional<std::string> a_join_table_alias,
                                                       std::string a_join_table_name,
                                                       std::string a_join_table_column,
                                                       std::string a_join_target_table_name,
                                                       std::string l_join_target_column);
    static std::shared_ptr<LEFT_JOIN> default_create();

    std::string predicate() const override { return "LEFT JOIN "; }

  protected:
    LEFT_JOIN() = default;
    // Lets JOIN's creation templates reach the protected constructor; outside code goes through
    // the two static functions.
    friend class JOIN;
};

}  // namespace ewf
