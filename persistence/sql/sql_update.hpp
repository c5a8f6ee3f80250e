#pragma once
// Parent of the updating statements.
#include "persistence/sql/sql_modify.hpp"

namespace ewf {

class SQL_UPDATE : public SQL_MODIFY {
  protected:
    using SQL_MODIFY::SQL_MODIFY;
};

}  // namespace ewf
