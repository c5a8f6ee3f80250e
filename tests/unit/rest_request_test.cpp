/*
 * Checks how a web request is turned into a REST_REQUEST with the help of a prototype entity. The
 * path and the "id" parameter give the key and tell whether a relationship is addressed. A JSON
 * body may carry an action with numbered arguments, or a get_all with relationships and
 * constraints. Relationship names are resolved against the prototype, while the constraint test
 * first registers a handler in the process-wide environment and clears it at the end.
 */
#include "rest/rest_request.hpp"

#include <gtest/gtest.h>

#include "persistence/relationships/identifiable.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/web/wsf_request.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

using namespace test;

// The method follows from the body: POST when there is one, otherwise GET. The key is not read out
// of the path, so callers pass it separately and must keep the two in step. A null key leaves the
// "id" parameter out altogether.
WSF_REQUEST web_request(const std::string& path, const std::string& body = "", const char* key = nullptr) {
    WSF_REQUEST request(
        {{"REQUEST_METHOD", body.empty() ? "GET" : "POST"}, {"PATH_INFO", path}, {"REQUEST_URI", path}},
        body);
    if (key != nullptr) request.set_path_parameters({{"id", key}});
    return request;
}

TEST(RestRequestFeatureTest, ArgumentsByPositionUntilTheFirstGap) {
    struct row {
        const char* action;
        bool valid;
        std::vector<std::string> arguments;
    };
    // The first row has no arg3, so arg4 is dropped. A JSON null is not a gap: it becomes the text
    // "null". Other values are taken as compact JSON text and strings lose their escapes. Reading
    // ends at arg9, and arguments are collected even when the feature name makes the action
    // invalid.
    const row rows[] = {
        {R"({"feature":"f","arg1":"a","arg2":7,"arg4":"d"})", true, {"a", "7"}},
        {R"({"feature":"f","arg1":null,"arg2":[1, 2],"arg3":{"k":"v"},"arg4":"x\"y"})",
         true,
         {"null", "[1,2]", R"({"k":"v"})", "x\"y"}},
        {R"({"feature":"","arg1":"a"})", false, {"a"}},
        {R"({"feature":5})", false, {}},
        {R"({"arg1":"a"})", false, {"a"}},
        {R"({"feature":"f","arg1":"1","arg2":"2","arg3":"3","arg4":"4","arg5":"5","arg6":"6","arg7":"7","arg8":"8","arg9":"9","arg10":"10"})",
         true,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const row& r : rows) {
        REST_REQUEST_FEATURE feature(JSON_PARSER::parse(r.action).root());
        EXPECT_EQ(feature.is_valid(), r.valid) << r.action;
        EXPECT_EQ(feature.arguments(), r.arguments) << r.action;
    }
    // Unlike the arguments, the name keeps its escapes as written: the result holds a backslash
    // followed by u0062, not the letter b.
    EXPECT_EQ(REST_REQUEST_FEATURE(JSON_PARSER::parse(R"({"feature":"a\u0062"})").root()).name(), "a\\u0062");
}

TEST(RestRequestTest, KeysAndPaths) {
    auto prototype = make_entity<TEST_BRANCH>();
    struct row {
        const char* path;
        const char* key;
        bool valid;
        bool relationship_path;
    };
    // Keys must fit a signed 32-bit integer: 2147483648 is one above the largest, while -3 is
    // accepted. A relationship in the path is recognised whatever the case of the first segment
    // and whether or not the key is valid.
    const row rows[] = {
        {"/test_branch/7", "7", true, false},
        {"/test_branch/abc", "abc", false, false},
        {"/test_branch/2147483648", "2147483648", false, false},
        {"/test_branch/-3", "-3", true, false},
        {"/test_branch/test_company/7", "7", true, true},
        {"/TEST_BRANCH/test_company/", "", false, true},
    };
    for (const row& r : rows) {
        WSF_REQUEST request = web_request(r.path, "", r.key);
        auto rest = REST_REQUEST::make(request, prototype);
        EXPECT_EQ(rest->has_valid_primary_key(), r.valid) << r.path;
        EXPECT_EQ(rest->has_relationships_in_path(), r.relationship_path) << r.path;
    }
    WSF_REQUEST plain = web_request("/test_branch");
    auto rest = REST_REQUEST::make(plain, prototype);
    EXPECT_FALSE(rest->has_primary_key_parameter());
    EXPECT_FALSE(rest->has_request_data());
    EXPECT_TRUE(rest->constraints().empty());
    EXPECT_EQ(rest->out(), "Request:GET /test_branch");
    // The first segment also contains the word "company", yet the second one must still be found
    // as the secondary.
    WSF_REQUEST distribution = web_request("/distribution_company/company/1");
    EXPECT_TRUE(REST_REQUEST::make(distribution, prototype)->has_as_secondary("company"));
}

TEST(RestRequestTest, BodyForms) {
    test::LOG_CAPTURE log;
    auto prototype = make_entity<TEST_BRANCH>();
    WSF_REQUEST action = web_request("/test_branch", R"({"action":{"feature":"selected","arg1":"x"}})");
    auto with_feature = REST_REQUEST::make(action, prototype);
    ASSERT_TRUE(with_feature->has_request_feature());
    // Parameters count from 1, so 1 gives arg1. With a single argument, 2 is already out of range
    // and breaks the contract.
    EXPECT_EQ(with_feature->param_with_error_and_assertion(1, "f->Request error: ", *prototype), "x");
    EXPECT_EQ(test::violated_tag([&] { with_feature->param_with_error_and_assertion(2, "", *prototype); }),
              "l_req_f.arguments.valid_index (a_parameter_index)");

    // The company relationship has no identifier, so its value "anything" is accepted, and the
    // extra member "x" is ignored. For the role, the value "kind" chooses between two
    // relationships of the same type.
    WSF_REQUEST get_all = web_request(
        "/test_branch",
        R"({"get_all":{"relationships":[{"test_company":"anything","x":1},{"test_role":"kind"}]}})");
    auto listing = REST_REQUEST::make(get_all, prototype);
    EXPECT_TRUE(listing->is_get_all());
    ASSERT_TRUE(listing->has_relationships());
    ASSERT_EQ(listing->relationships()->size(), 2u);
    EXPECT_EQ(&(*listing->relationships())[0]->secondary_type(), &TEST_COMPANY::descriptor());
    EXPECT_EQ(dynamic_cast<const IDENTIFIABLE&>(*(*listing->relationships())[1]).identifier(), "kind");
    // One prototype serves all the requests of this test, so choosing its "kind" relationship must
    // not set the flag on the prototype itself.
    EXPECT_FALSE(prototype->relationships()[2]->loadable_from_resultset());

    // A body that is not JSON breaks no contract; it just yields no feature, no get_all and no
    // relationships.
    WSF_REQUEST text = web_request("/test_branch", "name=x");
    auto plain = REST_REQUEST::make(text, prototype);
    EXPECT_FALSE(plain->has_request_feature());
    EXPECT_FALSE(plain->is_get_all());
    EXPECT_FALSE(plain->has_relationships());
}

TEST(RestRequestTest, BadGetAllItemsFailTheirChecks) {
    ENTITY_REF prototype = make_entity<TEST_BRANCH>();
    struct HANDLER : ENTITY_HANDLER {
        ENTITY_REF prototype = make_entity<TEST_COMPANY>();
        const ENTITY_REF& item_prototype() const override { return prototype; }
    } company_handler;
    // The environment is shared by the whole process, so handlers left by an earlier test are
    // removed before this one is added.
    ZEM_ENVIRONMENT::app_instance().clear();
    ZEM_ENVIRONMENT::app_instance().add_handler(company_handler);
    // Constraints are stricter than relationships. The name must match in case, the id must be a
    // JSON integer (neither "3" nor 3.5), and a second member is refused even when the first is
    // good.
    const std::pair<const char*, const char*> rows[] = {
        {R"({"get_all":{"relationships":["test_company"]}})", "untreated_relationship_string"},
        {R"({"get_all":{"relationships":[{}]}})", "not a_relationship_o.map_representation.is_empty"},
        {R"({"get_all":{"relationships":[{"test_company":1}]}})", "strange_object"},
        {R"({"get_all":{"relationships":[{"nothing":"x"}]}})", "not_happening"},
        {R"({"get_all":{"constraints":[7]}})", "untreated_relationship_string"},
        {R"({"get_all":{"constraints":[{"test_company":{"id":"3"}}]}})", "constraint_added"},
        {R"({"get_all":{"constraints":[{"test_company":{"id":3.5}}]}})", "is_integer"},
        {R"({"get_all":{"constraints":[{"TEST_COMPANY":{"id":3}}]}})", "do_i_have_to_handle_something"},
        {R"({"get_all":{"constraints":[{"test_company":{"id":3},"other":{"id":4}}]}})",
         "do_i_have_to_handle_something"},
    };
    for (const auto& [body, tag] : rows) {
        test::LOG_CAPTURE log;
        WSF_REQUEST request = web_request("/test_branch", body);
        EXPECT_EQ(test::violated_tag([&] { REST_REQUEST::make(request, prototype); }), tag) << body;
    }
    WSF_REQUEST good =
        web_request("/test_branch", R"({"get_all":{"constraints":[{"test_company":{"id":3}}]}})");
    auto rest = REST_REQUEST::make(good, prototype);
    ASSERT_EQ(rest->constraints().size(), 1u);
    // The column is qualified with the join alias, not with the table name.
    EXPECT_EQ(rest->constraints()[0]->to_sql(), "test_company_join.id = 3");
    // The handler is a local object and the environment outlives it, so the registration is
    // removed before the test ends.
    ZEM_ENVIRONMENT::app_instance().clear();
}

}  // namespace
}  // namespace ewf
