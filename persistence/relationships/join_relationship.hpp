#pragma once
// A link kept in a join table of its own, with one row per link holding both foreign keys.
#include <optional>
#include <string>
#include <vector>

#include "persistence/relationships/relationship.hpp"
#include "persistence/sql/join.hpp"

namespace ewf {

class JOIN_RELATIONSHIP : public virtual RELATIONSHIP {
  public:
    // The stored name, or on first use the primary's table, "_" and the secondary's table.
    const std::string& join_table_name() const;
    void set_join_table_name(std::string name);

    virtual std::vector<std::string> to_api_select_clauses() const;
    // The join table joined to the primary's key, then the secondary table to the join table.
    std::vector<JOIN_REF> to_joins() const;

    void default_create() override {
        RELATIONSHIP::default_create();
        join_table_name_ = nullptr;
    }

  protected:
    void check_join_table_name() const;

  private:
    // Interned, once known.
    mutable const std::string* join_table_name_ = nullptr;
};

}  // namespace ewf
