#include "support/test_schema.hpp"

#include "support/sql_probe.hpp"

namespace ewf::test {

void recreate_test_tables(DB_CONNECTION& connection) {
    SQL_PROBE probe(connection);
    probe.update(
        "DROP TABLE IF EXISTS test_node, sample, test_role, test_company, test_branch, tag, test_company_tag CASCADE;"
        "CREATE TABLE test_node (id serial PRIMARY KEY, name text, enumerate_id bigint);"
        "CREATE TABLE sample (id serial PRIMARY KEY, count integer, label text, note text, factor real, total float8,"
        " day date, stamp timestamp, power bigint, energy float8, tension real, current real, serial bigint);"
        "CREATE TABLE test_role (id serial PRIMARY KEY, name text);"
        "CREATE TABLE test_company (id serial PRIMARY KEY, name text);"
        "CREATE TABLE test_branch (id serial PRIMARY KEY, name text, test_company_id bigint, city_id bigint,"
        " a_kind_id bigint);"
        "CREATE TABLE tag (id serial PRIMARY KEY, label text);"
        "CREATE TABLE test_company_tag (test_company_id bigint, test_tag_id bigint)");
}

}  // namespace ewf::test
