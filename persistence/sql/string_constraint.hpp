#pragma once
// A complete condition given as SQL text and written unchanged. Only conditions built from
// names and numbers the system holds go here; request values go through FIELD_CONSTRAINT.
#include <memory>
#include <string>

#include "persistence/sql/constraint.hpp"

namespace ewf {

class STRING_CONSTRAINT : public CONSTRAINT {
  public:
    static std::shared_ptr<STRING_CONSTRAINT> make(std::string a_content);

    std::string class_for_logger() const override { return "STRING_CONSTRAINT"; }

    const std::string& content() const { return content_; }

    std::string to_sql() const override { return content_; }

  protected:
    explicit STRING_CONSTRAINT(std::string a_content) : content_(std::move(a_content)) {}

    void check_invariant() const override;

  private:
    std::string content_;
};

}  // namespace ewf
