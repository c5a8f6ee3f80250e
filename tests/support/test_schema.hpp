#pragma once
// Tables of the test entity types, made afresh in the test schema.
#include "persistence/connection/db_connection.hpp"

namespace ewf::test {

// Drops and re-creates the tables of the test entity types (all empty).
void recreate_test_tables(DB_CONNECTION& connection);

}  // namespace ewf::test
