// Entity routes of the real service (built with the test entity types) behind nginx.
#include <gtest/gtest.h>

#include <regex>

#include "base/app_configuration.hpp"
#include "persistence/connection/db_connection.hpp"
#include "support/db_test_stack.hpp"
#include "support/fastcgi_client.hpp"
#include "support/service_stack.hpp"
#include "support/sql_probe.hpp"
#include "support/test_configuration.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

// Gives each test freshly laid out tables and its own running service. The test process prepares
// the database directly, and the tests then reach the service over HTTP or its FastCGI socket.
class RestTest : public ::testing::Test {
  protected:
    // Without a database the skip returns from here and the test body does not run, so stack_
    // stays null and nothing may use it. Otherwise the order matters: the configuration file comes
    // first, because this process needs it to connect, then the tables, then the service.
    void SetUp() override {
        if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
        // This process reaches the database too, to lay out the tables.
        test::write_file_atomically(std::string(configuration_file_location()),
                                    test::db_configuration_json("/tmp/ewf-e2e-test-process.log"));
        // The layout is committed before the service starts, because the service is another
        // process with its own connections and would not see uncommitted tables.
        test::write_committed(test::recreate_test_tables);
        // The service gets its own configuration text, with a log path different from the one this
        // process uses.
        stack_ = std::make_unique<test::SERVICE_STACK>(test::db_configuration_json("log/app.log"),
                                                       EWF_TEST_TYPES_SERVICE_BINARY);
    }

    test::HTTP_ANSWER request(const std::string& method, const std::string& target,
                              const std::string& body = "",
                              const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return stack_->request(method, target, body, headers);
    }
    // Posts the body and returns the new key as text, ready to be joined into paths and expected
    // JSON. The search takes the first "id" of the answer, which is the entity's own as long as it
    // is written before nested ones: {"id":12,"name":"ACME"} gives "12". A failed creation is
    // reported but does not stop the test; with no id in the answer the result is an empty string.
    std::string created(const std::string& path, const std::string& body) {
        auto answer = request("POST", path, body);
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::smatch key;
        std::regex_search(answer.body, key, std::regex(R"("id":(\d+))"));
        return key[1];
    }

    std::unique_ptr<test::SERVICE_STACK> stack_;
};

// The service's own header lines in their order; nginx moves Content-Type and Content-Length
// to the front of what it forwards, so those two are left out of the order.
std::vector<std::string> service_header_names(const test::HTTP_ANSWER& answer) {
    std::vector<std::string> names;
    for (const auto& [name, value] : answer.headers) {
        // Server, Connection and Transfer-Encoding describe the web server's own exchange with the
        // client, so they say nothing about the service. The comparison is case-sensitive.
        if (name != "Server" && name != "Connection" && name != "Transfer-Encoding" &&
            name != "Content-Type" && name != "Content-Length") {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(RestTest, CreateReadUpdateDelete) {
    auto post = request("POST", "/test_company", R"({"name":"ACME"})");
    ASSERT_EQ(post.status, 200) << post.body;
    std::smatch key_match;
    // The whole body must match, so an additional field in the answer would fail here.
    ASSERT_TRUE(std::regex_match(post.body, key_match, std::regex(R"(\{"id":(\d+),"name":"ACME"\})")))
        << post.body;
    const std::string key = key_match[1];
    EXPECT_EQ(service_header_names(post),
              (std::vector<std::string>{"Access-Control-Allow-Origin", "Cache-Control", "Date"}));
    EXPECT_EQ(*post.header("Content-Type"), "application/json");
    EXPECT_EQ(*post.header("Cache-Control"), "max-age=0,must-revalidate");

    auto get = request("GET", "/test_company/" + key);
    EXPECT_EQ(get.status, 200);
    // Reading one entity wraps it in a "content" object, while the creation above answers the bare
    // entity.
    EXPECT_EQ(get.body, R"({"content" : {"id":)" + key + R"(,"name":"ACME"} })");

    // The id in the body repeats the key of the path; a differing one is refused, as
    // BadKeysAndBodiesGetClearAnswers shows.
    auto put = request("PUT", "/test_company/" + key, R"({"id":)" + key + R"(,"name":"Acme & Co"})");
    EXPECT_EQ(put.status, 200);
    EXPECT_EQ(put.body, "");
    EXPECT_EQ(*put.header("Content-Length"), "0");
    EXPECT_EQ(*put.header("Content-Type"), "text/plain");

    // A second row is needed so that the list below has a separator to check.
    created("/test_company", R"({"name":"Other"})");
    auto all = request("GET", "/test_company");
    EXPECT_EQ(all.status, 200);
    // The updated name shows that the PUT was stored, and the text after it fixes the separator
    // between rows: a comma and a newline.
    EXPECT_NE(all.body.find(R"("name":"Acme & Co"},)"
                            "\n"
                            R"({"id":)"),
              std::string::npos)
        << all.body;

    auto remove = request("DELETE", "/test_company/" + key);
    EXPECT_EQ(remove.status, 200);
    // Reading the deleted key is how the deletion is confirmed: the load finds 0 rows where it
    // needs exactly 1, and that ends in a 500, not a 404.
    auto missing = request("GET", "/test_company/" + key);
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.body,
              "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");
    // An error answer carries no caching rule, unlike the successful answers above.
    EXPECT_EQ(missing.header("Cache-Control"), nullptr);
    EXPECT_EQ(service_header_names(missing),
              (std::vector<std::string>{"Access-Control-Allow-Origin", "Date"}));
}

TEST_F(RestTest, BadKeysAndBodiesGetClearAnswers) {
    struct row {
        std::string method, target, body;
        int status;
        std::string answer;
    };
    // Each row gives a request with the exact status and text it must get. The key 99999999999 is
    // made of digits but exceeds the 32-bit maximum of 2147483647, and it is answered like "abc".
    // Key 0 is a readable number, so it gets a message of its own. The PUT with path key 5 and id
    // 6 is refused for the mismatch, although no row 5 was created.
    const row rows[] = {
        {"GET", "/test_company/abc", "", 400,
         "INVALID_REQUEST:Invalid request, your parameter doesn't seem to be valid, url:/test_company/abc "
         "data:--"},
        {"GET", "/test_company/99999999999", "", 400,
         "INVALID_REQUEST:Invalid request, your parameter doesn't seem to be valid, "
         "url:/test_company/99999999999 data:--"},
        {"PUT", "/test_company/abc", R"({"id":1})", 400,
         "INVALID_REQUEST:Invalid request, your parameter doesn't seem to be valid"},
        {"PUT", "/test_company/5", R"({"id":6,"name":"x"})", 400,
         "INVALID_REQUEST:Invalid request, the body's id must equal the key of the path"},
        {"DELETE", "/test_company/0", "", 400,
         "INVALID_REQUEST:Invalid request, the key must be greater than 0"},
        {"POST", "/test_company", "", 400, "Bad request, content_length empty"},
        {"POST", "/test_company", R"({"action":{"feature":"nope"}})", 400,
         "INVALID_REQUEST:Invalid request, unknown feature:nope"},
        {"POST", "/test_branch", R"({"get_all":{}})", 400,
         "INVALID_REQUEST:Invalid request, get_all names no relationship"},
    };
    // Expectations rather than assertions, so one wrong answer does not hide the rows after it.
    for (const row& r : rows) {
        auto answer = request(r.method, r.target, r.body);
        EXPECT_EQ(answer.status, r.status) << r.method << " " << r.target;
        EXPECT_EQ(answer.body, r.answer) << r.method << " " << r.target;
    }
    auto unparsable = request("POST", "/test_company", "not json");
    EXPECT_EQ(unparsable.status, 500);
    // Only the beginning is compared; the answer may go on after the quoted input.
    EXPECT_EQ(unparsable.body.rfind(
                  "PARSE_ERROR:Error parsing Json object from string, parser is not valid:\nnot json", 0),
              0u);
    // The process keeps serving after each of them.
    EXPECT_EQ(request("GET", "/test_company").status, 200);
}

TEST_F(RestTest, PreflightListsTheMethodsOfThePath) {
    // The path has a key, so the methods are those of a single entity. The requested header name
    // comes back as the allowed one.
    auto answer = request("OPTIONS", "/test_branch/3", "", {{"Access-Control-Request-Headers", "X-Token"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(*answer.header("Allow"), "OPTIONS, GET, DELETE, PUT");
    EXPECT_EQ(*answer.header("Access-Control-Allow-Methods"), "OPTIONS, GET, DELETE, PUT");
    EXPECT_EQ(*answer.header("Access-Control-Allow-Headers"), "X-Token");
    EXPECT_EQ(*answer.header("Content-Type"), "text/plain");
    // Without a key the path stands for the collection, where POST takes the place of DELETE and
    // PUT.
    EXPECT_EQ(*request("OPTIONS", "/test_branch").header("Allow"), "OPTIONS, GET, POST");
}

TEST_F(RestTest, RelationshipPathsAndGetAll) {
    const std::string company = created("/test_company", R"({"name":"ACME"})");
    // The branch's "city" is stored as a test_role, so the relationship is named by its field in
    // the body and by both names in get_all below.
    const std::string city = created("/test_role", R"({"name":"Quito"})");
    const std::string branch = created("/test_branch", R"({"name":"North","test_company":{"id":)" + company +
                                                           R"(},"city":{"id":)" + city + "}}");
    // South has no city, which lets the list below show how a missing relationship is answered.
    // Its key is not kept: the expectations take it to be North's key plus 1, so no other branch
    // may be created between the two.
    created("/test_branch", R"({"name":"South","test_company":{"id":)" + company + "}}");

    auto branches = request("GET", "/test_company/test_branch/" + company);
    EXPECT_EQ(branches.status, 200);
    EXPECT_EQ(branches.body, R"([{"id":)" + branch +
                                 R"(,"name":"North"},)"
                                 "\n"
                                 R"({"id":)" +
                                 std::to_string(std::stoll(branch) + 1) + R"(,"name":"South"}])");

    // With the branch first in the path, the answer begins with the branch itself and not with its
    // company.
    auto itself = request("GET", "/test_branch/test_company/" + branch);
    EXPECT_EQ(itself.status, 200);
    EXPECT_EQ(itself.body.rfind(R"([{"id":)" + branch + R"(,"name":"North")", 0), 0u) << itself.body;

    // Asks for the branches of one company with two relationships loaded. "city" picks the field
    // that holds the test_role, and the constraint limits the rows to the company's key.
    auto list = request("POST", "/test_branch",
                        R"({"get_all":{"relationships":[{"test_company":"x"},{"test_role":"city"}],)"
                        R"("constraints":[{"test_company":{"id":)" +
                            company + "}}]}}");
    EXPECT_EQ(list.status, 200) << list.body;
    // South stays in the list although it has no city; its object simply ends without that field.
    EXPECT_EQ(list.body, R"([{"id":)" + branch + R"(,"name":"North","test_company":{"id":)" + company +
                             R"(,"name":"ACME"},"city":{"id":)" + city +
                             R"(,"name":"Quito"}},)"
                             "\n"
                             R"({"id":)" +
                             std::to_string(std::stoll(branch) + 1) +
                             R"(,"name":"South","test_company":{"id":)" + company + R"(,"name":"ACME"}}])");
    // The constraint is applied by the database in the statement's WHERE, on the joined company
    // table, not by dropping rows afterwards.
    EXPECT_NE(stack_->system_log().find("WHERE \n\ttest_company_join.id = " + company), std::string::npos);
}

TEST_F(RestTest, FeaturesAndUnknownPaths) {
    // A known feature without a result still succeeds with an empty list, and the log tells the
    // difference. An unknown feature is refused with 400.
    auto selected = request("POST", "/test_company", R"({"action":{"feature":"selected"}})");
    EXPECT_EQ(selected.status, 200);
    EXPECT_EQ(selected.body, "[]");
    EXPECT_NE(
        stack_->system_log().find("call_associated_feature--> feature 'selected' did not return any result"),
        std::string::npos);
    EXPECT_EQ(request("GET", "/nothing/here").status, 404);
}

// While it lives, the database role of the tests starts its sessions with
// standard_conforming_strings off, under which a backslash in a literal is an escape.
class NON_CONFORMING_ROLE_DEFAULT {
  public:
    // A role's default takes effect for sessions that start later. The service may already be
    // running, because it connects anew for each request.
    NON_CONFORMING_ROLE_DEFAULT() { run("ALTER ROLE CURRENT_USER SET standard_conforming_strings TO off"); }
    // The setting belongs to the role and outlives this test's tables, so it must be taken back or
    // later tests would run under it.
    ~NON_CONFORMING_ROLE_DEFAULT() { run("ALTER ROLE CURRENT_USER RESET standard_conforming_strings"); }
    // A copy's destructor would reset the role while the first object still counts on the setting.
    NON_CONFORMING_ROLE_DEFAULT(const NON_CONFORMING_ROLE_DEFAULT&) = delete;
    NON_CONFORMING_ROLE_DEFAULT& operator=(const NON_CONFORMING_ROLE_DEFAULT&) = delete;

  private:
    // The statement must be committed before other sessions can see the new default.
    static void run(const std::string& statement) {
        test::write_committed(
            [&statement](DB_CONNECTION& connection) { test::SQL_PROBE(connection).update(statement); });
    }
};

TEST_F(RestTest, QuotesAndBackslashesRoundTripWhenTheRolesDefaultIsNotConforming) {
    // Declared first so that it stays in force for every request of the test and is reset at the
    // end, even if an assertion returns early.
    const NON_CONFORMING_ROLE_DEFAULT role_default;
    // Decoded: O'Brien \ C:\dir\'s 'quoted\'
    const std::string name = R"(O'Brien \\ C:\\dir\\'s 'quoted\\')";
    // The name is JSON text, in which two backslashes stand for one. The same text serves as
    // request and expected answer, so both the stored value and its escaping on the way out are
    // checked.
    const std::string key = created("/test_company", R"({"name":")" + name + R"("})");
    // Every request connects anew: each of them reads the stored text back.
    for (int i = 0; i < 3; ++i) {
        auto get = request("GET", "/test_company/" + key);
        EXPECT_EQ(get.status, 200);
        EXPECT_EQ(get.body, R"({"content" : {"id":)" + key + R"(,"name":")" + name + R"("} })");
    }
    // Decoded, this starts with one backslash and a quote. With backslash escapes on, doubling the
    // quote alone would give \'', which reads as an escaped quote followed by the end of the
    // literal. The backslash must be handled as well for the text to come back whole.
    const std::string renamed = R"(\\' OR '1'='1)";
    EXPECT_EQ(
        request("PUT", "/test_company/" + key, R"({"id":)" + key + R"(,"name":")" + renamed + R"("})").status,
        200);
    EXPECT_EQ(request("GET", "/test_company/" + key).body,
              R"({"content" : {"id":)" + key + R"(,"name":")" + renamed + R"("} })");
}

TEST_F(RestTest, PutReadsTheBodysIdAsAnyIntegerColumnIsRead) {
    const std::string key = created("/test_company", R"({"name":"ACME"})");
    // The id is sent as a JSON string of digits and still matches the numeric key of the path.
    auto put = request("PUT", "/test_company/" + key, R"({"id":")" + key + R"(","name":"Initech"})");
    EXPECT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(request("GET", "/test_company/" + key).body,
              R"({"content" : {"id":)" + key + R"(,"name":"Initech"} })");
    // A letter before the digits makes the id unreadable as an integer, so the request is refused.
    auto other = request("PUT", "/test_company/" + key, R"({"id":"x)" + key + R"(","name":"Nope"})");
    EXPECT_EQ(other.status, 400);
}

TEST_F(RestTest, AnswersCarryTheWebServersRequestTime) {
    // Straight to the FastCGI process, as a web server that sends REQUEST_TIME would.
    const std::map<std::string, std::string> get = {
        {"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/test_company"}, {"REQUEST_URI", "/test_company"}};
    // A copy, so that the second request can be sent without the time.
    auto with_time = get;
    with_time["REQUEST_TIME"] = "1552000000";
    auto answer = test::fastcgi_request(stack_->fcgi_socket(), with_time);
    EXPECT_EQ(answer.status, 200) << answer.body;
    ASSERT_NE(answer.header("Date"), nullptr);
    // 1552000000 seconds are 17962 whole days, which reach 7 March 2019, and 83200 seconds, which
    // are 23:06:40.
    EXPECT_EQ(*answer.header("Date"), "Thu, 07 Mar 2019 23:06:40 GMT");
    auto without = test::fastcgi_request(stack_->fcgi_socket(), get);
    ASSERT_NE(without.header("Date"), nullptr);
    // Without REQUEST_TIME the header is still present, but with another time.
    EXPECT_NE(*without.header("Date"), "Thu, 07 Mar 2019 23:06:40 GMT");
}

// Stands outside the fixture because its service must start with a configuration that cannot
// connect.
TEST(RestSetUpTest, AFailedConnectionGetsTheRescuePage) {
    if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
    std::string configuration = test::db_configuration_json("log/app.log");
    // The searched text is 24 characters long, so the insertion point is the first character of
    // the password's value. Replacing 0 characters inserts there: a password "abc" becomes
    // "wrongabc".
    configuration.replace(configuration.find("\"datasource_password\": \"") + 24, 0, "wrong");
    test::SERVICE_STACK stack(configuration, EWF_TEST_TYPES_SERVICE_BINARY);
    auto answer = stack.request("GET", "/test_company");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(*answer.header("Content-Type"), "text/html");
    EXPECT_EQ(answer.body.rfind("<pre>", 0), 0u);
    // The page comes from the rescue and not from an entity route, so the header those routes add
    // is absent.
    EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), nullptr);
    EXPECT_EQ(answer.body.find("wrong"), std::string::npos);  // the password never shows
    EXPECT_EQ(stack.standard_output().find("wrong"), std::string::npos);
    // The operator reads why on standard error.
    EXPECT_NE(stack.standard_error().find("Request GET /test_company failed, answered 500:\n"),
              std::string::npos)
        << stack.standard_error();
    // A 500 here is still the service's own answer; nginx would give a 502 if the process had
    // gone.
    EXPECT_EQ(stack.request("GET", "/api/doc").status, 500);  // still serving
}

}  // namespace
}  // namespace ewf
