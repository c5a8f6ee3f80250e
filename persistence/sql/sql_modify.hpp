#pragma once
// Parent of the statements that change rows: statement execution runs them as updates.
#include "persistence/sql/sql_statement.hpp"

namespace ewf {

class SQL_MODIFY : public SQL_STATEMENT {
  protected:
    using SQL_STATEMENT::SQL_STATEMENT;
};

}  // namespace ewf
