// The enumerate routes of the real service behind nginx: its dedicated service and its
// category-tree features.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// Runs the category-tree queries and the plain create and read of enumerates over HTTP, on a small
// seeded tree. The fixture gives its base class the table name and the SQL that fills it; tests
// then post JSON bodies and compare the answers as text. Keys and names of the seed rows recur in
// the expected answers, so both change together. The sequence restarts at 100, clear of the seeded
// keys 1 to 9, which makes the first created row key 100.
class EnumerateRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    EnumerateRestTest()
        : SERVICE_TABLES_TEST(
              {"enumerate"},
              "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Event "
              "status',NULL),(2,'info',1),(3,'warn',1),"
              "(4,'Tree',NULL),(5,'C1',4),(6,'G1',5),(7,'G2',5),(8,'City',NULL),(9,'Santiago',8);"
              "ALTER SEQUENCE enumerate_id_seq RESTART WITH 100") {}

    test::HTTP_ANSWER post(const std::string& body) { return stack_->request("POST", "/enumerate", body); }
};

TEST_F(EnumerateRestTest, FeaturesAnswerListsOfEnumerates) {
    struct row {
        const char* body;
        const char* answer;
    };
    // Root categories are the rows with a null enumerate_id: 1, 4 and 8. The tree feature asked
    // for 4 goes through its child 5 and answers 6 and 7, not 5 itself. A key is accepted as text
    // ("1") or as a number (4).
    const row rows[] = {
        {R"({"action":{"feature":"items_root_categories"}})",
         "[{\"id\":1,\"name\":\"Event "
         "status\"},\n{\"id\":4,\"name\":\"Tree\"},\n{\"id\":8,\"name\":\"City\"}]"},
        {R"({"action":{"feature":"items_sub_items_from_id","arg1":"1"}})",
         "[{\"id\":2,\"name\":\"info\",\"enumerate\":{\"id\":1,\"name\":\"\"}},\n"
         "{\"id\":3,\"name\":\"warn\",\"enumerate\":{\"id\":1,\"name\":\"\"}}]"},
        {R"({"action":{"feature":"items_sub_categories_tree_from_id","arg1":4}})",
         "[{\"id\":6,\"name\":\"G1\",\"enumerate\":{\"id\":5,\"name\":\"C1\"}},\n"
         "{\"id\":7,\"name\":\"G2\",\"enumerate\":{\"id\":5,\"name\":\"C1\"}}]"},
        {R"({"action":{"feature":"items_from_category_name","arg1":"Cit%"}})",
         "[{\"id\":9,\"name\":\"Santiago\",\"enumerate\":{\"id\":8,\"name\":\"City\"}}]"},
    };
    for (const row& r : rows) {
        auto answer = post(r.body);
        EXPECT_EQ(answer.status, 200) << r.body << answer.body;
        EXPECT_EQ(*answer.header("Content-Type"), "application/json") << r.body;
        EXPECT_EQ(answer.body, r.answer) << r.body;
    }
    // The dash after NULL closes the log entry, so a statement with a further condition would not
    // match.
    EXPECT_NE(stack_->system_log().find(
                  "(ENUMERATE_DB_SERVICE):execute_query------->-SELECT * FROM enumerate WHERE "
                  "enumerate.enumerate_id IS NULL-"),
              std::string::npos);
}

TEST_F(EnumerateRestTest, ViolatedPreconditionsEndTheRequestWithStatus500) {
    // One broken argument rule per body: an argument where the feature takes none, a key of 0, an
    // empty name pattern.
    for (const char* body : {R"({"action":{"feature":"items_root_categories","arg1":"x"}})",
                             R"({"action":{"feature":"items_sub_items_from_id","arg1":"0"}})",
                             R"({"action":{"feature":"items_from_category_name","arg1":""}})"}) {
        EXPECT_EQ(post(body).status, 500) << body;
    }
    // The service goes on serving, and the table is untouched.
    auto all = stack_->request("GET", "/enumerate");
    EXPECT_EQ(all.status, 200);
    // Listed rows are separated by a comma and a newline, so the nine seeded rows give eight
    // newlines.
    EXPECT_EQ(std::count(all.body.begin(), all.body.end(), '\n'), 8);
}

TEST_F(EnumerateRestTest, CreateAndReadBack) {
    auto created = post(R"({"name":"Talca","enumerate_id":8})");
    ASSERT_EQ(created.status, 200) << created.body;
    // The flat enumerate_id that was posted comes back as a nested object with its key set and its
    // name empty.
    EXPECT_EQ(created.body, R"({"id":100,"name":"Talca","enumerate":{"id":8,"name":""}})");
    auto read = stack_->request("GET", "/enumerate/100");
    EXPECT_EQ(read.body, R"({"content" : {"id":100,"name":"Talca","enumerate":{"id":8,"name":""}} })");
    // The parent route of a many-to-one link answers the keyed enumerate itself, as a list.
    auto parent = stack_->request("GET", "/enumerate/enumerate/100");
    EXPECT_EQ(parent.status, 200);
    EXPECT_EQ(parent.body, R"([{"id":100,"name":"Talca","enumerate":{"id":8,"name":""}}])");
}

}  // namespace
}  // namespace ewf
