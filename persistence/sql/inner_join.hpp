/*
 * Supplies the INNER JOIN keyword to the text that JOIN assembles, so a row without a match in the
 * joined table drops out of the result.
 */
#pragma once
// The join of every joined relationship but the identifiable many-to-one ones.
#include <memory>
#include <optional>
#include <string>

#include "persistence/sql/join.hpp"

namespace ewf {

class INNER_JOIN : public JOIN {
  public:
    static std::shared_ptr<INNER_JOIN> make_from_fields(std::string a_table_name_to_join,
                                                        std::optional<std::string> a_join_table_alias,
                                                        std::string a_join_table_name,
                                                        std::string a_join_table_column,
                                                        std::string a_join_target_table_name,
                                                        std::string l_join_target_column);
    static std::shared_ptr<INNER_JOIN> default_create();

    // to_sql appends the joined table's name directly to this text, hence the space at its end.
    std::string predicate() const override { return "INNER JOIN "; }

  protected:
    INNER_JOIN() = default;
    // JOIN's creation templates call new on this class, whose constructor is protected.
    friend class JOIN;
};

}  // namespace ewf
