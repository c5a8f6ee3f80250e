/*
 * Compares the exact SQL text, including blanks, tabs and line breaks, that each kind of statement
 * builds from an entity and the pieces added to it. Most cases are rows of a table: a function
 * builds a statement, and expect_texts calls it and compares its to_sql with the expected text.
 * Further tests check that the text follows later changes to the entity or query, and that wrong
 * arguments break a contract with a known tag. A change in layout alone, such as a lost blank
 * after "SELECT *", fails these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "persistence/sql/composed_sql_query.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/left_join.hpp"
#include "persistence/sql/sql_insert.hpp"
#include "persistence/sql/sql_query.hpp"
#include "persistence/sql/string_constraint.hpp"
#include "persistence/sql/string_sql_query.hpp"
#include "persistence/sql/string_sql_update.hpp"
#include "support/contract_expect.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

using test::TEST_NODE;

// A table whose key column is written in upper case.
class UPPER_KEY : public DB_ENTITY {
  public:
    // The local static is built on the first call and shared by later ones. It holds a function
    // that makes a new entity, so each use of that function gives a separate object.
    static const ENTITY_TYPE& descriptor() {
        static const ENTITY_TYPE type{{"UPPER_KEY"}, "", [] { return ENTITY_REF(make_entity<UPPER_KEY>()); }};
        return type;
    }
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }
    // The order of the add calls is the order of the columns in an insert: ID, then code. Each
    // entry ties a column to its setter and its current value.
    FIELDS_MAPPING fields_mapping() const override {
        FIELDS_MAPPING mapping;
        mapping.add("ID", *this, &UPPER_KEY::set_key, key);
        mapping.add("code", *this, &UPPER_KEY::set_code, code);
        return mapping;
    }

    // Not zero, so an insert that failed to recognise ID as the key column would show 4 where
    // DEFAULT is expected.
    std::int64_t key = 4;
    std::string code = "x";
    void set_key(std::int64_t v) { key = v; }
    void set_code(const std::string& v) { code = v; }
};

std::shared_ptr<TEST_NODE> node(std::int64_t key, const std::string& name, std::int64_t enumerate_id) {
    auto result = make_entity_with_key<TEST_NODE>(key);
    result->set_name(name);
    result->set_enumerate_id(enumerate_id);
    return result;
}

// Without a table the item is the bare field and its direction, as in "A ASC". The "every part"
// case below passes a table and gets test_node.name DESC.
ORDER_CLAUSE_REF order(const char* field, std::string_view way) {
    return ORDER_CLAUSE::make(std::nullopt, field, way);
}

struct TEXT_CASE {
    const char* name;
    // Returns the common base, so queries, inserts and updates fit in one table. The statement is
    // built only when the row is checked, so whatever the function captures by reference must live
    // until expect_texts returns.
    std::function<std::shared_ptr<SQL_STATEMENT>()> build;
    std::string expected;
};

void expect_texts(const std::vector<TEXT_CASE>& cases) {
    // A mismatch is reported with the row's name and the remaining rows still run.
    for (const TEXT_CASE& c : cases) EXPECT_EQ(c.build()->to_sql(), c.expected) << c.name;
}

TEST(SqlStatementTest, PlainAndReadyQueries) {
    const ENTITY_REF entity = make_entity<TEST_NODE>();
    expect_texts({
        {"bare", [&] { return SQL_QUERY::make(entity); }, "SELECT * \nFROM ONLY test_node"},
        {"criterion",
         [&] { return SQL_QUERY::make_with_constraint(entity, STRING_CONSTRAINT::make("company_id=5")); },
         "SELECT * \nFROM ONLY test_node\nWHERE \n\tcompany_id=5"},
        {"two criteria",
         [&] {
             // Criteria are joined with AND in the order added. STRING_CONSTRAINT text goes in as
             // written, while a string value of FIELD_CONSTRAINT is quoted and its inner quote
             // doubled: it's becomes 'it''s'.
             auto q = SQL_QUERY::make_with_constraint(entity, STRING_CONSTRAINT::make("company_id=5"));
             q->add_constraint(FIELD_CONSTRAINT::make("test_node", "name", " = ", std::string("it's")));
             return q;
         },
         "SELECT * \nFROM ONLY test_node\nWHERE \n\tcompany_id=5 AND \n\ttest_node.name = 'it''s'"},
        {"limit 1",
         [&] {
             auto q = SQL_QUERY::make_with_constraint(entity, STRING_CONSTRAINT::make("a=1"));
             q->set_limit(1);
             return q;
         },
         "SELECT * \nFROM ONLY test_node\nWHERE \n\ta=1\nLIMIT 1"},
        {"limit 0",
         [&] {
             auto q = SQL_QUERY::make(entity);
             // Zero means no limit, not zero rows: LIMIT is left out here and for -3 below, but
             // written for 1 above.
             q->set_limit(0);
             return q;
         },
         "SELECT * \nFROM ONLY test_node"},
        {"negative limit",
         [&] {
             auto q = SQL_QUERY::make(entity);
             q->set_limit(-3);
             return q;
         },
         "SELECT * \nFROM ONLY test_node"},
        {"plain query ignores order items",
         [&] {
             auto q = SQL_QUERY::make(entity);
             // The list accepts the item, yet SQL_QUERY writes no ORDER BY; the composed query
             // below does.
             q->order_clauses().push_back(order("name", ORDER_CLAUSE::asc_way));
             return q;
         },
         "SELECT * \nFROM ONLY test_node"},
        {"ready query alone",
         [&] {
             return STRING_SQL_QUERY::make_from_string(entity, "SELECT last_value FROM test_node_id_seq");
         },
         "SELECT last_value FROM test_node_id_seq"},
        {"ready query: criteria follow, no order, no limit",
         [&] {
             auto q = STRING_SQL_QUERY::make_from_string(entity, "SELECT * FROM enumerate");
             // With no table the field name stands alone. The operator brings its own blanks, so "
             // LIKE " yields name LIKE 'a%'. The criterion is appended to the ready text, while
             // the order item and the limit set next leave no trace in it.
             q->add_constraint(FIELD_CONSTRAINT::make(std::nullopt, "name", " LIKE ", std::string("a%")));
             q->order_clauses().push_back(order("name", ORDER_CLAUSE::desc_way));
             q->set_limit(5);
             return q;
         },
         "SELECT * FROM enumerate\nWHERE \n\tname LIKE 'a%'"},
        {"ready update",
         [&] { return STRING_SQL_UPDATE::make_from_string(entity, "DELETE FROM test_node WHERE id=3;"); },
         "DELETE FROM test_node WHERE id=3;"},
    });
}

TEST(SqlStatementTest, ComposedQueries) {
    const ENTITY_REF entity = make_entity<TEST_NODE>();
    // Any list left empty falls back to the default: no select items gives *, no from items gives
    // the entity's own table, and empty joins or orders add nothing. The lists are taken by value
    // and moved into the query.
    auto composed = [&](std::vector<std::string> select, std::vector<std::string> from,
                        std::vector<JOIN_REF> joins, std::vector<ORDER_CLAUSE_REF> orders) {
        auto q = COMPOSED_SQL_QUERY::make(entity);
        q->select_clauses() = std::move(select);
        q->from_clauses() = std::move(from);
        q->join_clauses() = std::move(joins);
        q->order_clauses() = std::move(orders);
        return q;
    };
    // The arguments are the joined table, its optional alias, then table and field of each side of
    // the condition. With no alias the condition uses the table's own name: test_node.a_id = a.id.
    const JOIN_REF join_1 = INNER_JOIN::make_from_fields("a", std::nullopt, "test_node", "a_id", "a", "id");
    // With an alias, the text has the table followed by the alias, and the right side of the
    // condition must be given as the alias, b_join, too.
    const JOIN_REF join_2 = LEFT_JOIN::make_from_fields("b", "b_join", "test_node", "b_id", "b_join", "id");
    expect_texts({
        {"nothing", [&] { return composed({}, {}, {}, {}); }, "SELECT * \nFROM ONLY test_node"},
        {"two select items",
         [&] {
             return composed({"A", "B"}, {}, {}, {});
         },
         "SELECT \n\tA, \n\tB\nFROM ONLY test_node"},
        {"two from items",
         [&] {
             // From items replace test_node instead of joining it. In the next case the item is
             // already "x, " and its trailing separator is dropped, leaving x.
             return composed({}, {"x", "y"}, {}, {});
         },
         "SELECT * \nFROM ONLY \n\tx, \n\ty"},
        {"from item ending with the separator", [&] { return composed({}, {"x, "}, {}, {}); },
         "SELECT * \nFROM ONLY \n\tx"},
        {"two joins",
         [&] {
             return composed({}, {}, {join_1, join_2}, {});
         },
         "SELECT * \nFROM ONLY test_node\n\tINNER JOIN a ON test_node.a_id = a.id"
         "\n\tLEFT JOIN b b_join ON test_node.b_id = b_join.id"},
        {"two order items",
         [&] {
             return composed({}, {}, {},
                             {order("A", ORDER_CLAUSE::asc_way), order("B", ORDER_CLAUSE::desc_way)});
         },
         "SELECT * \nFROM ONLY test_node\nORDER BY \n\tA ASC, \n\tB DESC"},
        {"every part",
         [&] {
             // The text has a fixed order whatever the order of calls: select, from, joins,
             // criteria, order items, limit. The integer 7 is written without quotes.
             auto q = composed({"test_node.*"}, {}, {join_1},
                               {ORDER_CLAUSE::make("test_node", "name", ORDER_CLAUSE::desc_way)});
             q->add_constraint(FIELD_CONSTRAINT::make("test_node", "id", " = ", std::int64_t{7}));
             q->set_limit(1);
             return q;
         },
         "SELECT \n\ttest_node.*\nFROM ONLY test_node\n\tINNER JOIN a ON test_node.a_id = a.id"
         "\nWHERE \n\ttest_node.id = 7\nORDER BY \n\ttest_node.name DESC\nLIMIT 1"},
    });
}

TEST(SqlStatementTest, Inserts) {
    // The action must be one of the SQL_INSERT constants; the Contracts test shows other text
    // being refused.
    auto with_action = [](ENTITY_REF entity, std::string_view action) {
        auto insert = SQL_INSERT::make(std::move(entity));
        insert->set_on_conflict_action(action);
        return insert;
    };
    expect_texts({
        {"key written DEFAULT, values unchanged", [&] { return SQL_INSERT::make(node(5, "O'Brien", 0)); },
         "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'O''Brien', 0)"},
        {"unstored column left out",
         [&] {
             // Unstored names belong to the single entity, so each case makes a fresh node and
             // cannot affect the others. The column vanishes together with its value, which keeps
             // both lists in step.
             auto entity = node(0, "a", 3);
             entity->db_unstored_field_names().push_back("name");
             return SQL_INSERT::make(entity);
         },
         "INSERT INTO test_node\n\t(id, enumerate_id)\nVALUES\n\t(DEFAULT, 3)"},
        {"key column in upper case", [&] { return SQL_INSERT::make(make_entity<UPPER_KEY>()); },
         "INSERT INTO upper_key\n\t(ID, code)\nVALUES\n\t(DEFAULT, 'x')"},
        {"do nothing",
         [&] { return with_action(node(0, "a", 3), SQL_INSERT::on_conflict_action_do_nothing); },
         "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'a', 3)\nON CONFLICT DO "
         "NOTHING"},
        {"update", [&] { return with_action(node(0, "a", 3), SQL_INSERT::on_conflict_action_update); },
         "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'a', 3)\nON CONFLICT "
         "UPDATE"},
        {"conflict target without unstored columns",
         [&] {
             auto entity = node(0, "a", 3);
             // The loop below adds both name and enumerate_id to the conflict target, but this
             // mark removes enumerate_id from the target as well as from the columns, leaving
             // (name).
             entity->db_unstored_field_names().push_back("enumerate_id");
             auto insert = with_action(entity, SQL_INSERT::on_conflict_action_do_nothing);
             for (const DB_FIELD& field : entity->fields_mapping()) {
                 if (field.db_field_name() != "id") insert->confict_fields_list().push_back(field);
             }
             return insert;
         },
         "INSERT INTO test_node\n\t(id, name)\nVALUES\n\t(DEFAULT, 'a')\nON CONFLICT (name)DO NOTHING"},
    });
}

// Statements keep their entity and build the text anew on each to_sql. The same insert gives
// 'before' and then 'after', and the same query gains its WHERE part once a criterion is added.
TEST(SqlStatementTest, TextFollowsCurrentContents) {
    auto entity = node(0, "before", 1);
    auto insert = SQL_INSERT::make(entity);
    auto query = SQL_QUERY::make(entity);
    EXPECT_EQ(insert->to_sql(),
              "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'before', 1)");
    EXPECT_EQ(query->to_sql(), "SELECT * \nFROM ONLY test_node");
    entity->set_name("after");
    query->add_constraint(STRING_CONSTRAINT::make("a=1"));
    EXPECT_EQ(insert->to_sql(),
              "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'after', 1)");
    EXPECT_EQ(query->to_sql(), "SELECT * \nFROM ONLY test_node\nWHERE \n\ta=1");
}

TEST(SqlStatementTest, Contracts) {
    const ENTITY_REF entity = make_entity<TEST_NODE>();
    // Each action must break a contract, and the tag names the condition that failed. An action
    // may be a whole chain, so a null criterion is caught both when added and when passed at
    // creation.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { SQL_INSERT::make(entity)->set_on_conflict_action("do nothing"); },
         "v = On_conflict_action_do_nothing or v = On_conflict_action_update"},
        {[&] { SQL_INSERT::make(entity)->set_on_conflict_action("DO NOTHING "); },
         "v = On_conflict_action_do_nothing or v = On_conflict_action_update"},
        {[] { SQL_QUERY::make(nullptr); }, "attached a_base_entity"},
        {[] { COMPOSED_SQL_QUERY::make(nullptr); }, "attached a_base_entity"},
        {[] { SQL_INSERT::make(nullptr); }, "attached a_base_entity"},
        {[&] { SQL_QUERY::make(entity)->add_constraint(nullptr); }, "attached a_constraint"},
        {[&] { SQL_QUERY::make_with_constraint(entity, nullptr); }, "attached a_constraint"},
    };
    for (const auto& [action, tag] : cases) EXPECT_EQ(test::violated_tag(action), tag);
}

}  // namespace
}  // namespace ewf
