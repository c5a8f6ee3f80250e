// The enumerate service on the real database: storing enumerates, the name cache and the
// category-tree features.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/app_configuration.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/web/wsf_request.hpp"
#include "reference/db_constants.hpp"
#include "reference/enumerate.hpp"
#include "reference/enumerate_db_service.hpp"
#include "rest/rest_request.hpp"
#include "support/contract_expect.hpp"
#include "support/feature_call.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// A feature call on the enumerate type.
struct FEATURE_CALL : test::FEATURE_CALL {
    // The arguments are JSON texts, so a string has to be given with its quotes, as quoted("14"),
    // while a bare 13 is a JSON number.
    explicit FEATURE_CALL(const std::string& feature, const std::vector<std::string>& arguments = {})
        : test::FEATURE_CALL(feature, arguments, make_entity<ENUMERATE>(), "/enumerate") {}
};

// Adds the quotes without escaping anything, so the text must hold no double quote or backslash,
// which would end or alter the JSON string.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Each test starts from an empty table and a new service. The service and the SQL probes share the
// application's one connection, so the service reads rows that a probe has inserted before
// anything is committed.
class EnumerateDbServiceTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    // The order matters little to the service, which takes just the connection here, but making it
    // anew for each test keeps cached names, items and the last query of one test out of the next.
    void SetUp() override {
        recreate_enumerate_table();
        service_ = ENUMERATE_DB_SERVICE::make(connection());
    }
    // Leaves the table as the schema makes it: empty.
    void TearDown() override {
        // GoogleTest runs TearDown before it destroys the fixture, so work_ is still open here and
        // the table is remade within the same unit of work.
        service_.reset();
        recreate_enumerate_table();
    }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }

    // Returns void because ASSERT_FALSE needs it. A failed assertion leaves just this function,
    // not the test that is being set up, so the caller goes on with the table as it was.
    static void recreate_enumerate_table() {
        const std::string ddl = schema_tables_ddl({"enumerate"});
        ASSERT_FALSE(ddl.empty());
        SQL_PROBE(connection()).update(ddl);
    }

    // Rows "(id, 'name', parent)", keys given; new rows then take keys from 100.
    static void insert_rows(const std::string& values) {
        // Keys given by hand do not advance the sequence, so without the restart a later DEFAULT
        // key could collide with one of them. Restarting at 100 also lets tests name the keys of
        // new rows: the first is 100, the next 101. The values are spliced in as they stand, so a
        // quote in a name must already be doubled.
        SQL_PROBE(connection())
            .update("INSERT INTO enumerate (id, name, enumerate_id) VALUES " + values +
                    ";ALTER SEQUENCE enumerate_id_seq RESTART WITH 100");
    }

    // The tree most tests read.
    static void insert_tree() {
        // The shapes matter to the expected keys below: 7 is a root without children; 8 to 12 form
        // a single chain; 13 has a leaf child, 17, beside a child, 14, with leaves of its own. The
        // roots 18, 20 and 22 share the beginning 'Cit', so that an exact name and a pattern give
        // different answers. Adding a row here changes the expectations of several tests.
        insert_rows(
            "(1,'Reading index',NULL),(2,'Line 1',1),(3,'Neutral',1),"
            "(4,'Event status',NULL),(5,'info',4),(6,'warn',4),"
            "(7,'Empty root',NULL),"
            "(8,'R',NULL),(9,'A',8),(10,'B',9),(11,'C',10),(12,'D',11),"
            "(13,'Tree',NULL),(14,'C1',13),(15,'G1',14),(16,'G2',14),(17,'L1',13),"
            "(18,'City',NULL),(19,'Santiago',18),(20,'City''s old',NULL),(21,'Arica',20),"
            "(22,'Cities',NULL),(23,'Talca',22)");
    }

    ENUMERATE_DB_SERVICE& service() { return *service_; }

    // Runs the feature through the service's dispatch by name, as a request would, and checks that
    // a list answer leaves the single item null. The result refers to the service's items, so use
    // or copy it before the next call.
    const ENTITY_LIST& call(const std::string& feature, const std::vector<std::string>& arguments = {}) {
        FEATURE_CALL request(feature, arguments);
        service().call_associated_feature(*request);
        EXPECT_FALSE(service().has_error());
        EXPECT_EQ(service().item(), nullptr);
        return service().items();
    }

    // The cast to a reference throws std::bad_cast for an entity of another type, so a wrong item
    // fails the test instead of being read as an enumerate.
    static std::vector<std::int64_t> keys(const ENTITY_LIST& list) {
        std::vector<std::int64_t> result;
        for (const ENTITY_REF& entity : list)
            result.push_back(dynamic_cast<const ENUMERATE&>(*entity).primary_key());
        return result;
    }
    // Joins the objects with commas and adds no brackets, so an empty list gives an empty text and
    // the expected answers below are written without [ and ].
    static std::string json(const ENTITY_LIST& list) {
        std::string result;
        for (const ENTITY_REF& entity : list)
            result += (result.empty() ? "" : ",") + entity->to_json_string();
        return result;
    }
    // Takes a copy, leaving the caller's order alone. Tests sort because the features' queries
    // have no ORDER BY, so the database may return the rows in any order.
    static std::vector<std::int64_t> sorted(std::vector<std::int64_t> list) {
        std::sort(list.begin(), list.end());
        return list;
    }
    // Counts by the class name in the log line, so queries of a second ENUMERATE_DB_SERVICE count
    // as well as those of the fixture's own.
    static std::size_t queries_logged(const LOG_CAPTURE& log) {
        std::size_t count = 0;
        for (const auto& line : log.lines) {
            if (line.text.starts_with("(ENUMERATE_DB_SERVICE):execute_query------->-")) ++count;
        }
        return count;
    }

    std::unique_ptr<ENUMERATE_DB_SERVICE> service_;
};

using keys_list = std::vector<std::int64_t>;

TEST_F(EnumerateDbServiceTest, ServiceOfEnumerateWithItsFeatures) {
    EXPECT_EQ(&service().entity_type(), &ENUMERATE::descriptor());
    EXPECT_EQ(service().class_for_logger(), "ENUMERATE_DB_SERVICE");
    EXPECT_TRUE(service().enumerates_cash().empty());
    EXPECT_TRUE(service().items().empty());
    std::vector<std::string> names;
    for (const auto& [name, function] : service().callable_features()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"items_branches_only", "items_from_category_name",
                                               "items_leaves_only", "items_root_categories",
                                               "items_sub_categories_tree_from_id", "items_sub_items_from_id",
                                               "selected"}));
    // Never connected: the refusal comes when the service is made, not at its first query.
    DB_CONNECTION closed;
    EXPECT_EQ(violated_tag([&] { ENUMERATE_DB_SERVICE::make(closed); }), "valid_db_connection");

    // Other services find it in the registry by entity type.
    ZEM_ENVIRONMENT::app_instance().clear();
    // The look-up must give back the very same object, not a copy, hence the comparison of
    // addresses.
    ZEM_ENVIRONMENT::app_instance().add_db_service(service());
    EXPECT_EQ(&ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(ENUMERATE::descriptor()),
              static_cast<DB_SERVICE*>(&service()));
    // The registry belongs to the process and outlives this test, while TearDown destroys the
    // service. Clearing it keeps a reference to a dead service from reaching a later test.
    ZEM_ENVIRONMENT::app_instance().clear();
}

TEST_F(EnumerateDbServiceTest, EnumeratesAreStoredWithTheirParentKeyOrNull) {
    // Row 3 is the parent that the JSON below names by key. The helper also sets the sequence,
    // which is why the first stored enumerate gets key 100.
    insert_rows("(3,'City',NULL)");
    LOG_CAPTURE log;
    service().create_or_update_entity_from_json(R"({"name":"Santiago","enumerate_id":3})");
    ASSERT_FALSE(service().has_error());
    EXPECT_EQ(service().last_inserted_id(), 100);
    service().create_or_update_entity_from_json(R"({"name":"O'Higgins"})");
    // The parent's key may come as category_id too. With a key present the category name plays no
    // part: row 3 is called City, not "ignored", and is still the parent.
    service().create_or_update_entity_from_json(
        R"({"name":"Talca","category_id":3,"category_name":"ignored"})");
    std::vector<std::string> inserts;
    for (const auto& line : log.lines) {
        const std::string prefix = "(ENUMERATE_DB_SERVICE):insert_query->";
        if (line.text.starts_with(prefix)) inserts.push_back(line.text.substr(prefix.size()));
    }
    // The id is DEFAULT in each insert, which leaves the key to the sequence. A given parent puts
    // enumerate_id first among the columns; without one it comes last, as an explicit NULL.
    EXPECT_EQ(inserts, (std::vector<std::string>{
                           "INSERT INTO enumerate(enumerate_id,id,name) VALUES (3,DEFAULT,'Santiago');",
                           "INSERT INTO enumerate(id,name,enumerate_id) VALUES (DEFAULT,'O''Higgins',NULL);",
                           "INSERT INTO enumerate(enumerate_id,id,name) VALUES (3,DEFAULT,'Talca');",
                       }));
    SQL_PROBE probe(connection());
    // In SQL a text joined with NULL is NULL as a whole, so without coalesce the row of O'Higgins
    // would give no text to read. Ordering by id gives the order of insertion.
    probe.query(
        "SELECT name || ':' || coalesce(enumerate_id::text, 'NULL') FROM enumerate WHERE id >= 100 ORDER BY "
        "id");
    std::vector<std::string> rows;
    for (const ODBC_ROW& row : probe.rows) rows.push_back(std::get<ODBC_TEXT>(*row.value(1)).text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Santiago:3", "O'Higgins:NULL", "Talca:3"}));

    // A parent with a name but no key cannot be inserted.
    EXPECT_EQ(violated_tag([&] {
                  service().create_or_update_entity_from_json(R"({"name":"X","category_name":"City"})");
              }),
              "valid_item_for_insert_or_update");

    // Read back by key, the parent holds only its key.
    auto reader = ENUMERATE_DB_SERVICE::make(connection());
    // A second service reads the row, so what it shows comes from the table and not from state
    // that the inserting service still holds.
    reader->load_from_primary_key(100);
    ASSERT_NE(reader->item(), nullptr);
    EXPECT_EQ(reader->item()->to_json_string(),
              R"({"id":100,"name":"Santiago","enumerate":{"id":3,"name":""}})");

    // An update writes the parent through the relationship only.
    log.lines.clear();
    // Key 101 is O'Higgins, the second row inserted, which was stored without a parent. The update
    // therefore changes the name and also gives it its first parent.
    service().update_entity(101, R"({"id":101,"name":"Bernardo","enumerate_id":3})");
    ASSERT_FALSE(service().has_error());
    EXPECT_EQ(service().last_query(),
              "UPDATE enumerate SET name = 'Bernardo', enumerate_id = 3 WHERE id = 101;");
}

TEST_F(EnumerateDbServiceTest, NameLookUpQueriesOncePerNameAndService) {
    insert_tree();
    LOG_CAPTURE log;
    // The cache is empty, so this call goes to the database. The constant holds 'Neutral', as the
    // query shows, so the literal used further down meets the same cache entry.
    ENUMERATE_REF neutral = service().enumerate_cash_from_name(DB_CONSTANTS::neutral());
    EXPECT_EQ(service().last_query(), "SELECT * \nFROM ONLY enumerate\nWHERE \n\tname LIKE 'Neutral'");
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->primary_key(), 3);
    EXPECT_EQ(neutral->category_id(), 1);
    // Kept to show that a later hit does not touch the items which this query loaded.
    const auto items_after_query = service().items_list();
    EXPECT_EQ(service().enumerate_cash_from_name("Neutral"), neutral);  // the same object
    EXPECT_EQ(queries_logged(log), 1u);
    EXPECT_EQ(service().items_list(), items_after_query);  // a hit leaves items alone

    ENUMERATE_REF info = service().enumerate_cash_from_name(DB_CONSTANTS::info_status());
    EXPECT_EQ(info->primary_key(), 5);
    EXPECT_EQ(service().enumerate_cash_from_name("Neutral"), neutral);
    EXPECT_EQ(service().enumerate_cash_from_name("info"), info);
    EXPECT_EQ(queries_logged(log), 2u);
    // Entries stand in the order in which they were first looked up. The repeated look-ups in
    // between added none.
    EXPECT_EQ(service().enumerates_cash(), (std::vector<ENUMERATE_REF>{neutral, info}));

    // The cache is the service's: another service asks the database again.
    auto other = ENUMERATE_DB_SERVICE::make(connection());
    // Both services read the same row, but each builds its own object, so the references differ.
    // The third query is the other service's, counted because it logs under the same class name.
    EXPECT_NE(other->enumerate_cash_from_name("Neutral"), neutral);
    EXPECT_EQ(queries_logged(log), 3u);
}

TEST_F(EnumerateDbServiceTest, NameLookUpOfAMissingNameEndsTheRequest) {
    EXPECT_EQ(violated_tag([&] { service().enumerate_cash_from_name("Neutral"); }),
              "item_not_found");  // empty table
    insert_tree();
    // A successful look-up first, so that the cache holds one entry when the next one fails.
    service().enumerate_cash_from_name("info");
    EXPECT_EQ(violated_tag([&] { service().enumerate_cash_from_name("neutral"); }),
              "item_not_found");  // case counts
    EXPECT_EQ(service().last_query(), "SELECT * \nFROM ONLY enumerate\nWHERE \n\tname LIKE 'neutral'");
    // The failed look-up did reach the database, yet it added nothing to the cache: the single
    // entry is info. It also leaves the items empty rather than holding the earlier result.
    EXPECT_EQ(service().enumerates_cash().size(), 1u);
    EXPECT_TRUE(service().items().empty());
}

TEST_F(EnumerateDbServiceTest, NameLookUpIsALikePatternWithQuotesDoubled) {
    insert_rows("(1,'Twin',NULL),(2,'Twin',NULL),(3,'O''Higgins',NULL),(4,'Neutral',NULL)");
    LOG_CAPTURE log;
    // Two rows carry this name and the look-up takes one instead of failing. The second call is
    // answered from the cache, which is why the three look-ups here cost two queries.
    EXPECT_EQ(service().enumerate_cash_from_name("Twin")->primary_key(), 1);  // the first row returned
    EXPECT_EQ(service().enumerate_cash_from_name("Twin")->primary_key(), 1);
    EXPECT_EQ(service().enumerate_cash_from_name("O'Higgins")->primary_key(), 3);
    EXPECT_EQ(service().last_query(), "SELECT * \nFROM ONLY enumerate\nWHERE \n\tname LIKE 'O''Higgins'");
    EXPECT_EQ(queries_logged(log), 2u);

    // A wildcard finds a row of another name, so it misses the cache at every call.
    ENUMERATE_REF first = service().enumerate_cash_from_name("Neu%");
    EXPECT_EQ(first->name(), "Neutral");
    ENUMERATE_REF second = service().enumerate_cash_from_name("Neu%");
    EXPECT_NE(second, first);
    EXPECT_EQ(queries_logged(log), 4u);
    // One entry for Twin, one for O'Higgins and two for Neutral: an entry is added per query that
    // finds a row, even if the cache already holds that name.
    EXPECT_EQ(service().enumerates_cash().size(), 4u);
    EXPECT_EQ(service().enumerate_cash_from_name("Neutral"), second);  // the last entry of that name
    EXPECT_EQ(queries_logged(log), 4u);

    // A quote cannot close the literal.
    EXPECT_EQ(violated_tag([&] { service().enumerate_cash_from_name("x' OR name LIKE '%"); }),
              "item_not_found");
}

TEST_F(EnumerateDbServiceTest, SampleDataHoldsEveryFixedName) {
    // The INSERT is taken from the sample data file itself, so a fixed name that is renamed there
    // or in DB_CONSTANTS fails this test.
    const std::string rows = db_file_statement("sample_data.sql", "INSERT INTO enumerate");
    ASSERT_FALSE(rows.empty());
    SQL_PROBE(connection()).update(rows);
    for (const std::string* name :
         {&DB_CONSTANTS::line_1(), &DB_CONSTANTS::line_2(), &DB_CONSTANTS::line_3(), &DB_CONSTANTS::neutral(),
          &DB_CONSTANTS::info_status(), &DB_CONSTANTS::warn_status(), &DB_CONSTANTS::debug_status(),
          &DB_CONSTANTS::error_status()}) {
        ENUMERATE_REF found = service().enumerate_cash_from_name(*name);
        EXPECT_EQ(found->name(), *name);
        // A root's category id would not be above 0, so this demands that the name belongs to a
        // parent.
        EXPECT_GT(found->category_id(), 0) << *name;  // under a category
    }
    EXPECT_EQ(keys(call("items_from_category_name", {quoted("City")})).size(), 3u);
    EXPECT_EQ(keys(call("items_from_category_name", {quoted("Electricity type")})).size(), 3u);
}

TEST_F(EnumerateDbServiceTest, RootsBranchesAndLeaves) {
    insert_tree();
    struct row {
        const char* feature;
        const char* sql;
        keys_list expected;
    };
    // Key 7 stands in all three lists: as a root it counts as a branch though it has no children,
    // and having no children makes it a leaf. The inner keys 9, 10, 11 and 14 are branches but not
    // roots, so the branches are the roots plus these four.
    const row rows[] = {
        {"items_root_categories",
         "SELECT * FROM enumerate WHERE enumerate.enumerate_id IS NULL",
         {1, 4, 7, 8, 13, 18, 20, 22}},
        {"items_branches_only",
         "SELECT * FROM enumerate p WHERE EXISTS (  SELECT 1 FROM enumerate c  WHERE c.enumerate_id = p.id ) "
         "UNION "
         "SELECT * FROM enumerate p WHERE p.enumerate_id IS NULL",
         {1, 4, 7, 8, 9, 10, 11, 13, 14, 18, 20, 22}},
        {"items_leaves_only",
         "SELECT * FROM enumerate p WHERE NOT EXISTS (  SELECT 1 FROM enumerate c  WHERE c.enumerate_id = "
         "p.id )",
         {2, 3, 5, 6, 7, 12, 15, 16, 17, 19, 21, 23}},
    };
    for (const row& r : rows) {
        const ENTITY_LIST& items = call(r.feature);
        EXPECT_EQ(service().last_query(), r.sql) << r.feature;
        EXPECT_EQ(sorted(keys(items)), r.expected) << r.feature;  // the union gives each row once
    }
    // A root has no parent, and the JSON then leaves the "enumerate" member out altogether instead
    // of writing null.
    EXPECT_EQ(json(call("items_root_categories")).find("enumerate"), std::string::npos);
    // Rows of the table's own columns: each child's parent holds its key only.
    const ENTITY_LIST& leaves = call("items_leaves_only");
    // Found by key because the position of a row in the answer is not fixed.
    auto line_1 = std::find_if(leaves.begin(), leaves.end(), [](const ENTITY_REF& e) {
        return dynamic_cast<const ENUMERATE&>(*e).primary_key() == 2;
    });
    // An assertion, not an expectation, because the next line would otherwise dereference the end
    // iterator.
    ASSERT_NE(line_1, leaves.end());
    EXPECT_EQ((*line_1)->to_json_string(), R"({"id":2,"name":"Line 1","enumerate":{"id":1,"name":""}})");
}

TEST_F(EnumerateDbServiceTest, SubItemsOfAKey) {
    insert_tree();
    const ENTITY_LIST& children = call("items_sub_items_from_id", {quoted("14")});
    EXPECT_EQ(service().last_query(), "SELECT * FROM enumerate WHERE enumerate.enumerate_id=14;");
    EXPECT_EQ(sorted(keys(children)), (keys_list{15, 16}));
    // Key 13 has the children 14 and 17. Its grandchildren 15 and 16 are not counted, since the
    // query compares the direct parent alone.
    EXPECT_EQ(keys(call("items_sub_items_from_id", {"13"})).size(), 2u);  // a JSON number is its text
    EXPECT_TRUE(call("items_sub_items_from_id", {quoted("2")}).empty());  // a leaf
    EXPECT_EQ(service().last_query(), "SELECT * FROM enumerate WHERE enumerate.enumerate_id=2;");
}

TEST_F(EnumerateDbServiceTest, SubtreeAnswersTheLeavesLinkedToTheirParents) {
    insert_tree();
    struct row {
        const char* label;
        const char* key;
        const char* answer;
    };
    // The query drops rows without a parent, so a root never reaches the answer, not even as the
    // parent of a leaf. For 13 the rows are 14 to 17: 15 and 16 find their parent 14 among them,
    // while 17 is shown without one because 13 was dropped. For 2 the parent 1 was never selected.
    // For 7 the one row is a root, so nothing is left.
    const row rows[] = {
        {"root without children", "7", ""},
        {"non-root leaf: itself, without parent", "2", R"({"id":2,"name":"Line 1"})"},
        {"root whose children are leaves", "4", R"({"id":5,"name":"info"},{"id":6,"name":"warn"})"},
        {"grandchildren show their parent", "13",
         R"({"id":15,"name":"G1","enumerate":{"id":14,"name":"C1"}},{"id":16,"name":"G2","enumerate":{"id":14,"name":"C1"}},)"
         R"({"id":17,"name":"L1"})"},
        {"a chain answers its end", "8", R"({"id":12,"name":"D","enumerate":{"id":11,"name":"C"}})"},
        {"a non-root with children", "10", R"({"id":12,"name":"D","enumerate":{"id":11,"name":"C"}})"},
        {"an unknown key", "999", ""},
    };
    for (const row& r : rows) {
        const ENTITY_LIST& items = call("items_sub_categories_tree_from_id", {quoted(r.key)});
        EXPECT_EQ(service().last_query(),
                  std::string(
                      "WITH RECURSIVE enumerates_leaves AS (SELECT    * FROM     enumerate WHERE     id = ") +
                      r.key +
                      " UNION    SELECT        e.*    FROM        enumerate e INNER JOIN     "
                      "enumerates_leaves s ON s.id = "
                      "e.enumerate_id ) SELECT * FROM enumerates_leaves WHERE enumerates_leaves.enumerate_id "
                      "IS NOT NULL;")
            << r.label;
        // A copy is sorted, since the answer is a const reference to the service's items and the
        // recursive query fixes no order.
        ENTITY_LIST ordered = items;
        std::sort(ordered.begin(), ordered.end(), [](const ENTITY_REF& a, const ENTITY_REF& b) {
            return dynamic_cast<const ENUMERATE&>(*a).primary_key() <
                   dynamic_cast<const ENUMERATE&>(*b).primary_key();
        });
        // The JSON goes one parent deep: D shows C but not that C hangs from B. The walk up the
        // chain further down covers the rest.
        EXPECT_EQ(json(ordered), r.answer) << r.label;
    }

    // The whole chain hangs from the answered leaf, one row object per level, up to A.
    const ENTITY_LIST& chain = call("items_sub_categories_tree_from_id", {quoted("8")});
    // Must stop the test on failure, because the loop below reads the first element.
    ASSERT_EQ(chain.size(), 1u);
    std::vector<std::string> names;
    // Walks from the leaf to its parents until category() is null. It ends at A because A's own
    // parent, R, is a root and so was left out of the query's rows.
    for (ENUMERATE_REF e = std::dynamic_pointer_cast<ENUMERATE>(chain[0]); e; e = e->category())
        names.push_back(e->name());
    EXPECT_EQ(names, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(EnumerateDbServiceTest, ItemsOfCategoriesMatchingAPattern) {
    insert_tree();
    const std::string select =
        "SELECT enum.id, enum.name, cat.id AS category_id, cat.name AS category_name FROM enumerate enum "
        "INNER JOIN "
        "enumerate cat ON enum.enumerate_id = cat.id WHERE cat.name like ";
    struct row {
        const char* argument;
        const char* literal;
        keys_list expected;
    };
    // The argument is a LIKE pattern. "City" matches that one root, "Cit%" matches 18, 20 and 22
    // and so gives their children 19, 21 and 23. In "Event_status" the underscore stands for any
    // one character, here the space of 'Event status', which gives 5 and 6. Quotes are doubled, so
    // the text with OR remains one pattern and finds nothing.
    const row rows[] = {
        {"City", "'City'", {19}},
        {"Cit%", "'Cit%'", {19, 21, 23}},
        {"City's old", "'City''s old'", {21}},
        {"City' OR 'a'='a", "'City'' OR ''a''=''a'", {}},
        {"Event_status", "'Event_status'", {5, 6}},
    };
    for (const row& r : rows) {
        const ENTITY_LIST& items = call("items_from_category_name", {quoted(r.argument)});
        EXPECT_EQ(service().last_query(), select + r.literal) << r.argument;
        EXPECT_EQ(sorted(keys(items)), r.expected) << r.argument;
    }
    // Each item carries its category's key and name.
    EXPECT_EQ(json(call("items_from_category_name", {quoted("City")})),
              R"({"id":19,"name":"Santiago","enumerate":{"id":18,"name":"City"}})");
    // Calls the implementation directly, past the check of the feature's arguments. Through the
    // feature an empty name is refused earlier, under another tag, as the preconditions test
    // shows.
    EXPECT_EQ(violated_tag([&] { service().items_from_category_name_impl(""); }), "not_empty_cat_name");
}

TEST_F(EnumerateDbServiceTest, FeaturePreconditions) {
    insert_tree();
    struct row {
        const char* feature;
        std::vector<std::string> arguments;
        const char* tag;
    };
    // The number of arguments has a tag of its own, apart from the value's. A key must be a whole
    // number from 1 to 2147483647: 0 and -3 lie below it, 2147483648 is one too many, and a
    // leading blank, a fraction or trailing text is refused rather than cut off. The key goes into
    // the SQL without quotes, so this check is what keeps other text out of the statement.
    const row rows[] = {
        {"items_root_categories", {quoted("1")}, "valid_arguments"},
        {"items_branches_only", {quoted("")}, "valid_arguments"},
        {"items_leaves_only", {"1"}, "valid_arguments"},
        {"items_sub_items_from_id", {}, "valid_arguments"},
        {"items_sub_items_from_id", {quoted("1"), quoted("2")}, "valid_arguments"},
        {"items_sub_items_from_id", {quoted("0")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted("-3")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted("abc")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted("")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted("2147483648")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted("1; DROP TABLE enumerate")}, "second_argument_is_integer"},
        {"items_sub_items_from_id", {quoted(" 1")}, "second_argument_is_integer"},
        {"items_sub_categories_tree_from_id", {}, "valid_arguments"},
        {"items_sub_categories_tree_from_id", {quoted("0")}, "second_argument_is_integer"},
        {"items_sub_categories_tree_from_id", {quoted("1.5")}, "second_argument_is_integer"},
        {"items_from_category_name", {}, "valid_arguments"},
        {"items_from_category_name", {quoted("a"), quoted("b")}, "valid_arguments"},
        {"items_from_category_name", {quoted("")}, "third_argument_is_integer"},
    };
    for (const row& r : rows) {
        FEATURE_CALL request(r.feature, r.arguments);
        // The tag is compared as text, so renaming a precondition in the service means changing it
        // here as well.
        EXPECT_EQ(violated_tag([&] { service().call_associated_feature(*request); }), r.tag) << r.feature;
    }
    EXPECT_EQ(keys(call("items_sub_items_from_id", {quoted("2147483647")})).size(),
              0u);  // the largest key accepted

    // A feature called under another feature's name, or without a feature call.
    FEATURE_CALL other("items_leaves_only");
    // Neither feature takes arguments, so what breaks the precondition is the feature's name in
    // the request, not the number of arguments.
    EXPECT_EQ(violated_tag([&] { service().items_root_categories(*other); }), "valid_arguments");
    // An ordinary POST to the type's path, which names no feature. The tag below differs from that
    // of a wrong feature.
    WSF_REQUEST plain({{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/enumerate"}}, R"({"name":"x"})");
    auto no_feature = REST_REQUEST::make(plain, make_entity<ENUMERATE>());
    EXPECT_EQ(violated_tag([&] { service().items_sub_items_from_id(*no_feature); }),
              "a_rest_request.has_request_feature");
}

TEST_F(EnumerateDbServiceTest, SearchItemWithIdMovesTheCursorOfItems) {
    insert_tree();
    // Loads the children of 13, which are 14 and 17; the searches below run over these two.
    call("items_sub_items_from_id", {quoted("13")});
    ZEM_LINKED_LIST<ENTITY_REF>& items = service().linked_items();
    EXPECT_EQ(items.elements(), service().items_list());
    EXPECT_FALSE(items.object_comparison());
    service().search_item_with_id(17);
    // Asserted before item() is read, since a cursor past the end has no item to give.
    ASSERT_FALSE(items.after());
    EXPECT_EQ(dynamic_cast<const ENUMERATE&>(*items.item()).name(), "L1");
    // Row 15 exists in the table, but as a grandchild of 13 it is not among the loaded items. The
    // search does not query for it, and the cursor ends up after the last item, which is how a
    // caller tells that nothing was found.
    service().search_item_with_id(15);
    EXPECT_TRUE(items.after());
    EXPECT_EQ(violated_tag([&] { service().search_item_with_id(0); }), "valid_id");
}

}  // namespace
}  // namespace ewf
