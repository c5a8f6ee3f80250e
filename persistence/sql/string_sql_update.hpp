#pragma once
// A ready modifying text (UPDATE, INSERT, DELETE), run unchanged; the caller writes every value
// in it as a literal.
#include <memory>
#include <string>

#include "persistence/sql/sql_update.hpp"

namespace ewf {

class STRING_SQL_UPDATE : public SQL_UPDATE {
  public:
    static std::shared_ptr<STRING_SQL_UPDATE> make_from_string(ENTITY_REF a_base_entity, std::string s);

    std::string class_for_logger() const override { return "STRING_SQL_UPDATE"; }

    const std::string& content() const { return content_; }

    std::string to_sql() const override { return content_; }

  protected:
    STRING_SQL_UPDATE(ENTITY_REF a_base_entity, std::string s)
        : SQL_UPDATE(std::move(a_base_entity)), content_(std::move(s)) {}

  private:
    std::string content_;
};

}  // namespace ewf
