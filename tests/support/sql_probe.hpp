#pragma once
// A statement runner over the process's connection that keeps every row it reads.
#include <optional>
#include <string>
#include <vector>

#include "persistence/connection/db_service_operations.hpp"
#include "platform/odbc/odbc_row.hpp"

namespace ewf::test {

class SQL_PROBE : public DB_SERVICE_OPERATIONS, public ODBC_ROW_ACTION {
  public:
    explicit SQL_PROBE(DB_CONNECTION& connection);
    std::string class_for_logger() const override { return "SQL_PROBE"; }

    void start() override { ++starts; }
    void execute() override { rows.push_back(cursor()); }

    // Runs a ready query or modifying text.
    void query(const std::string& text);
    void update(const std::string& text);
    // The first column of the only row of `SELECT <literal>`.
    std::optional<ODBC_VALUE> select_value(const std::string& literal);

    int starts = 0;
    std::vector<ODBC_ROW> rows;
};

}  // namespace ewf::test
