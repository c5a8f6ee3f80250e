#pragma once
// The INSERT of the base entity's stored columns, the key as DEFAULT, optionally followed by an
// ON CONFLICT clause (imports that must not fail on rows already present).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/entities/db_field.hpp"
#include "persistence/sql/sql_modify.hpp"

namespace ewf {

class SQL_INSERT : public SQL_MODIFY {
  public:
    static constexpr std::string_view on_conflict_action_do_nothing = "DO NOTHING";
    static constexpr std::string_view on_conflict_action_update = "UPDATE";

    static std::shared_ptr<SQL_INSERT> make(ENTITY_REF a_base_entity);

    std::string class_for_logger() const override { return "SQL_INSERT"; }

    const std::optional<std::string>& on_conflict_action() const { return on_conflict_action_; }
    // The conflict target's columns; callers append directly.
    const std::vector<DB_FIELD>& confict_fields_list() const { return confict_fields_list_; }
    std::vector<DB_FIELD>& confict_fields_list() { return confict_fields_list_; }

    // Precondition "v = On_conflict_action_do_nothing or v = On_conflict_action_update".
    void set_on_conflict_action(std::string_view v);

    std::string to_sql() const override;

  protected:
    using SQL_MODIFY::SQL_MODIFY;

  private:
    std::string on_conflict_to_sql() const;
    static void append_foreign_keys(const DB_ENTITY& entity, std::vector<std::string>& names,
                                    std::vector<std::string>& values);

    std::optional<std::string> on_conflict_action_;
    std::vector<DB_FIELD> confict_fields_list_;
};

}  // namespace ewf
