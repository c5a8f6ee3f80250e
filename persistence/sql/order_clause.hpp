#pragma once
// One item of an ORDER BY: an optionally qualified column and its direction.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ewf {

class ORDER_CLAUSE {
  public:
    static constexpr std::string_view asc_way = " ASC";
    static constexpr std::string_view desc_way = " DESC";
    // Descending with NULL last, so that a NULL never comes before a value.
    static constexpr std::string_view desc_nulls_last_way = " DESC NULLS LAST";

    static bool valid_way(std::string_view a_way) {
        return a_way == asc_way || a_way == desc_way || a_way == desc_nulls_last_way;
    }

    static std::shared_ptr<ORDER_CLAUSE> make(std::optional<std::string> a_table_name, std::string a_field,
                                              std::string_view a_way);

    const std::optional<std::string>& table_name() const { return table_name_; }
    const std::string& field() const { return field_; }
    const std::string& way() const { return way_; }

    // An empty table name is still written with its ".".
    std::string to_sql() const;

  private:
    ORDER_CLAUSE(std::optional<std::string> a_table_name, std::string a_field, std::string_view a_way)
        : table_name_(std::move(a_table_name)), field_(std::move(a_field)), way_(a_way) {}

    std::optional<std::string> table_name_;
    std::string field_;
    std::string way_;
};

using ORDER_CLAUSE_REF = std::shared_ptr<ORDER_CLAUSE>;

}  // namespace ewf
