#pragma once
// A join of a composed query: the keyword, the joined table with its optional alias, and the
// ON condition "table.column = target_table.target_column".
#include <memory>
#include <optional>
#include <string>

namespace ewf {

class JOIN {
  public:
    virtual ~JOIN() = default;

    // The join keyword, with its trailing space.
    virtual std::string predicate() const = 0;

    const std::string& table_name_to_join() const { return table_name_to_join_; }
    const std::optional<std::string>& table_alias() const { return table_alias_; }
    const std::string& table_name() const { return table_name_; }
    const std::string& table_column() const { return table_column_; }
    const std::string& target_table_name() const { return target_table_name_; }
    const std::string& target_column() const { return target_column_; }

    std::string to_sql() const;

  protected:
    JOIN() = default;

    // Sets the six texts in order and evaluates the postconditions.
    void make_from_fields_of(std::string a_table_name_to_join, std::optional<std::string> a_join_table_alias,
                             std::string a_join_table_name, std::string a_join_table_column,
                             std::string a_join_target_table_name, std::string l_join_target_column);
    // All six texts empty, the alias included (present and empty).
    void default_create_of();
    void check_invariant() const;

    // The creation procedures of every kind of join.
    template <typename Join>
    static std::shared_ptr<Join> made_from_fields(std::string a_table_name_to_join,
                                                  std::optional<std::string> a_join_table_alias,
                                                  std::string a_join_table_name,
                                                  std::string a_join_table_column,
                                                  std::string a_join_target_table_name,
                                                  std::string l_join_target_column) {
        std::shared_ptr<Join> result(new Join());
        result->make_from_fields_of(std::move(a_table_name_to_join), std::move(a_join_table_alias),
                                    std::move(a_join_table_name), std::move(a_join_table_column),
                                    std::move(a_join_target_table_name), std::move(l_join_target_column));
        result->check_invariant();
        return result;
    }

    template <typename Join>
    static std::shared_ptr<Join> default_created() {
        std::shared_ptr<Join> result(new Join());
        result->default_create_of();
        result->check_invariant();
        return result;
    }

  private:
    std::string table_name_to_join_;
    std::optional<std::string> table_alias_;
    std::string table_name_;
    std::string table_column_;
    std::string target_table_name_;
    std::string target_column_;
};

using JOIN_REF = std::shared_ptr<JOIN>;

}  // namespace ewf
