#pragma once
// A ready query text followed by the criteria; the caller writes every value in it as a literal.
#include <memory>
#include <string>

#include "persistence/sql/sql_query.hpp"

namespace ewf {

class STRING_SQL_QUERY : public SQL_QUERY {
  public:
    static std::shared_ptr<STRING_SQL_QUERY> make_from_string(ENTITY_REF a_base_entity, std::string s);

    std::string class_for_logger() const override { return "STRING_SQL_QUERY"; }

    const std::string& content() const { return content_; }

    // The content and the criteria; no order part, no limit.
    std::string to_sql() const override { return content_ + CONSTRAINED::to_sql(); }

  protected:
    STRING_SQL_QUERY(ENTITY_REF a_base_entity, std::string s)
        : SQL_QUERY(std::move(a_base_entity)), content_(std::move(s)) {}

  private:
    std::string content_;
};

}  // namespace ewf
