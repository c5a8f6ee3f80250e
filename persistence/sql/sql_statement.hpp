#pragma once
// A statement sent to the database: its text is built anew from its current contents on
// every `to_sql`, by plain concatenation (there are no bind parameters).
#include <string>

#include "base/loggable.hpp"
#include "persistence/entities/db_entity.hpp"

namespace ewf {

class SQL_STATEMENT : public LOGGABLE {
  public:
    // The prototype entity whose table the statement reads or writes.
    const ENTITY_REF& base_entity() const { return base_entity_; }

    virtual std::string to_sql() const = 0;

  protected:
    // Precondition "attached a_base_entity".
    explicit SQL_STATEMENT(ENTITY_REF a_base_entity);

  private:
    ENTITY_REF base_entity_;
};

}  // namespace ewf
