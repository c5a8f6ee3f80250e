#pragma once
// Tables of the test entity types, made afresh in the test schema.
#include <string>
#include <vector>

#include "persistence/connection/db_connection.hpp"

namespace ewf::test {

// Drops and re-creates the tables of the test entity types (all empty).
void recreate_test_tables(DB_CONNECTION& connection);

// The whole text of a file of db/ ("" when it cannot be read).
std::string db_file_text(const std::string& file);

// The statement of a file of db/ that begins with `start`, up to its ";" ("" when none).
std::string db_file_statement(const std::string& file, const std::string& start);

// For each table: "DROP TABLE IF EXISTS t CASCADE;" and its CREATE statement from db/schema.sql,
// so tests lay tables out exactly as the schema does ("" when a table is missing there).
std::string schema_tables_ddl(const std::vector<std::string>& tables);

// The tables of db/schema.sql in the order it creates them.
std::vector<std::string> schema_table_names();

}  // namespace ewf::test
