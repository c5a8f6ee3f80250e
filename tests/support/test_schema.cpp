/*
 * Creates the test tables in one batch of SQL, and cuts table names and statements out of the SQL
 * files in the source tree's db folder. The readers are plain text searches, not a parser, and
 * build on each other: table DDL comes from a statement, which comes from the whole file text.
 */
#include "support/test_schema.hpp"

#include <fstream>
#include <sstream>

#include "support/sql_probe.hpp"

namespace ewf::test {

void recreate_test_tables(DB_CONNECTION& connection) {
    SQL_PROBE probe(connection);
    // Dropping with IF EXISTS first lets this run on a new schema as well as a used one.
    probe.update(
        "DROP TABLE IF EXISTS test_node, sample, test_role, test_company, test_branch, tag, test_company_tag "
        "CASCADE;"
        "CREATE TABLE test_node (id serial PRIMARY KEY, name text, enumerate_id bigint);"
        "CREATE TABLE sample (id serial PRIMARY KEY, count integer, label text, note text, factor real, "
        "total float8,"
        " day date, stamp timestamp, power bigint, energy float8, tension real, current real, serial bigint);"
        "CREATE TABLE test_role (id serial PRIMARY KEY, name text);"
        "CREATE TABLE test_company (id serial PRIMARY KEY, name text);"
        "CREATE TABLE test_branch (id serial PRIMARY KEY, name text, test_company_id bigint, city_id bigint,"
        " a_kind_id bigint);"
        "CREATE TABLE tag (id serial PRIMARY KEY, label text);"
        "CREATE TABLE test_company_tag (test_company_id bigint, test_tag_id bigint)");
}

std::string db_file_text(const std::string& file) {
    std::ifstream in(std::string(EWF_SOURCE_DIR) + "/db/" + file);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string db_file_statement(const std::string& file, const std::string& start) {
    const std::string text = db_file_text(file);
    const std::size_t begin = text.find(start);
    if (begin == std::string::npos) return "";
    // The + 1 keeps the semicolon: with begin at 10 and ";" at 49, the length is 49 + 1 - 10 = 40.
    return text.substr(begin, text.find(';', begin) + 1 - begin);
}

std::vector<std::string> schema_table_names() {
    static const std::string create = "CREATE TABLE ";
    const std::string text = db_file_text("schema.sql");
    std::vector<std::string> names;
    for (std::size_t at = text.find(create); at != std::string::npos; at = text.find(create, at)) {
        // Skips the keywords, then takes the text up to the next space: "CREATE TABLE tag (" gives
        // "tag".
        at += create.size();
        names.push_back(text.substr(at, text.find(' ', at) - at));
    }
    return names;
}

std::string schema_tables_ddl(const std::vector<std::string>& tables) {
    std::string ddl;
    for (const std::string& table : tables) {
        // The " (" after the name stops "tag" from matching a longer name such as "tag_group".
        std::string create = db_file_statement("schema.sql", std::string("CREATE TABLE ") + table + " (");
        if (create.empty()) return "";
        ddl += "DROP TABLE IF EXISTS " + table + " CASCADE;" + create;
    }
    return ddl;
}

}  // namespace ewf::test
