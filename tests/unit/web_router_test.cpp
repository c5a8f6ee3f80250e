/*
 * Checks how the router chooses a handler: by URI template or path prefix, then by method, with
 * the earliest suitable mapping winning. The path parameters of that mapping are in the request by
 * the time its handler runs. Without a suitable mapping the router answers by itself, with 404 for
 * an unknown path and 405 plus an Allow line for a known path with another method. Handlers that
 * record their runs make the choice visible, and a final test has a router describe its own
 * mappings as an HTML page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/web/wsf_agent_handler.hpp"
#include "platform/web/wsf_file_system_handler.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"
#include "platform/web/wsf_router_mapping.hpp"
#include "platform/web/wsf_router_self_documentation_handler.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

using ewf::WSF_AGENT_HANDLER;
using ewf::WSF_REQUEST;
using ewf::WSF_REQUEST_METHODS;
using ewf::WSF_RESPONSE;
using ewf::WSF_ROUTER;
using ewf::WSF_ROUTER_MAPPING;
using ewf::WSF_STRING_OUTPUT;
using parameters = WSF_REQUEST::path_parameter_list;

// Splits a request as CGI does. The path goes into PATH_INFO as given, without percent encoding,
// and REQUEST_URI gets a question mark just when there is a query, so that an empty one leaves no
// trace.
WSF_REQUEST make_request(const std::string& method, const std::string& path, const std::string& query = "") {
    return WSF_REQUEST({{"REQUEST_METHOD", method},
                        {"PATH_INFO", path},
                        {"QUERY_STRING", query},
                        {"REQUEST_URI", query.empty() ? path : path + "?" + query}},
                       "");
}

// The order of the names is kept, and the expected Allow texts depend on it.
WSF_REQUEST_METHODS methods(std::initializer_list<const char*> names) {
    WSF_REQUEST_METHODS result;
    for (const char* name : names) result.enable(name);
    return result;
}

// ---- URI template matching -------------------------------------------------------------------

struct TEMPLATE_CASE {
    const char* uri_template;
    const char* path;
    // A list that is present but empty means a match that yields no parameters.
    std::optional<parameters> expected;  // nothing: no match
};

// gtest prints the parameter of a failing case through this operator; without it the struct would
// appear as raw bytes. It has to be in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const TEMPLATE_CASE& c) {
    return out << c.uri_template << " on \"" << c.path << '"';
}

class WebUriTemplateTest : public testing::TestWithParam<TEMPLATE_CASE> {};

TEST_P(WebUriTemplateTest, MatchesPath) {
    const TEMPLATE_CASE& c = GetParam();
    // Built without a router, so that matching is tested by itself. The handler does nothing, and
    // matches_path is not given a method.
    const WSF_ROUTER_MAPPING mapping(WSF_ROUTER_MAPPING::mapping_kind::uri_template, c.uri_template,
                                     std::make_shared<WSF_AGENT_HANDLER>([](WSF_REQUEST&, WSF_RESPONSE&) {}),
                                     methods({"GET"}), "", false);
    // The entry put in beforehand shows that a match replaces the list instead of adding to it:
    // for a template without variables the result must be empty.
    parameters found{{"stale", "value"}};
    const bool matched = mapping.matches_path(c.path, &found);
    // Ends the test on a difference, because the comparison below reads the expected list, which
    // is absent when no match was expected.
    ASSERT_EQ(matched, c.expected.has_value());
    if (matched) {
        EXPECT_EQ(found, *c.expected);
    }
}

// A variable needs at least one character and does not take a slash: "/measuring_point/" leaves id
// nothing and "/measuring_point/1/2" offers it too much. Fixed text after a variable must close
// the path, so a.b.csv gives the name a.b. Letter case counts, and a trailing slash is a
// difference.
INSTANTIATE_TEST_SUITE_P(
    Templates, WebUriTemplateTest,
    testing::Values(TEMPLATE_CASE{"/measuring_point/{id}", "/measuring_point/consumption_sector",
                                  parameters{{"id", "consumption_sector"}}},
                    TEMPLATE_CASE{"/measuring_point/{id}", "/measuring_point/1/2", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point/{id}", "/measuring_point/", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point/{id}", "/measuring_point", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point/{id}", "/measuring_point/7/", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point", "/measuring_point", parameters{}},
                    TEMPLATE_CASE{"/measuring_point", "/measuring_point/", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point", "/Measuring_point", std::nullopt},
                    TEMPLATE_CASE{"/measuring_point", "/measuring_pointx", std::nullopt},
                    TEMPLATE_CASE{"/company/{id}/branch/{branch_id}", "/company/3/branch/12",
                                  parameters{{"id", "3"}, {"branch_id", "12"}}},
                    TEMPLATE_CASE{"/company/{id}/branch/{branch_id}", "/company/3/branch/", std::nullopt},
                    TEMPLATE_CASE{"/company/{id}/branch/{branch_id}", "/company//branch/4", std::nullopt},
                    TEMPLATE_CASE{"/{type}/{id}", "/meter/Zähler €",
                                  parameters{{"type", "meter"}, {"id", "Zähler €"}}},
                    TEMPLATE_CASE{"/report/{name}.csv", "/report/march.csv", parameters{{"name", "march"}}},
                    TEMPLATE_CASE{"/report/{name}.csv", "/report/a.b.csv", parameters{{"name", "a.b"}}},
                    TEMPLATE_CASE{"/report/{name}.csv", "/report/.csv", std::nullopt},
                    TEMPLATE_CASE{"/report/{name}.csv", "/report/x/y.csv", std::nullopt},
                    // Query parts name the query string, which is never part of the path.
                    TEMPLATE_CASE{"/items{?limit,offset}", "/items", parameters{}},
                    TEMPLATE_CASE{"/items/{id}{?expand}", "/items/4", parameters{{"id", "4"}}}));

TEST(WebUriTemplateSyntaxTest, MalformedTemplatesAreRefusedWhenMapped) {
    // Braces must pair and must not nest, and names must be neither empty nor hold a space or
    // slash. Two variables may not touch, since nothing would tell where the first ends, and a
    // list of query names may not have a gap.
    for (const char* text : {"/a/{", "/a/}", "/a/{}", "/a/{id", "/a/{i d}", "/a/{a/b}", "/{a}{b}", "/a/{?}",
                             "/a{?x,}", "/{a{b}}"}) {
        WSF_ROUTER router;
        // The refusal comes from the mapping call itself, before any request is dispatched.
        EXPECT_THROW(router.handle_uri_template(
                         text, std::make_shared<WSF_AGENT_HANDLER>([](WSF_REQUEST&, WSF_RESPONSE&) {}),
                         methods({"GET"})),
                     ewf::CONTRACT_VIOLATION)
            << text;
    }
}

// ---- dispatch ------------------------------------------------------------------------------------

// A router whose handlers record which of them ran and with what path parameters.
class WebRouterDispatch : public testing::Test {
  protected:
    // The order of these calls is what the cases test. The id template is mapped twice with
    // different methods. The key template matches the same paths, but its GET is already taken by
    // "item", so PATCH is what remains for it.
    void SetUp() override {
        router.handle_uri_template("/measuring_point/{id}", recorder("item"), methods({"GET", "PUT"}));
        router.handle_uri_template("/measuring_point", recorder("list"), methods({"GET", "POST"}));
        router.handle_uri_template("/measuring_point/{id}", recorder("item_delete"), methods({"DELETE"}));
        router.handle_uri_template("/measuring_point/{key}", recorder("shadowed"), methods({"GET", "PATCH"}));
        router.handle_path_prefix("/api/doc", recorder("doc"), methods({"GET"}));
    }

    // The name is captured by value because the argument is gone when the handler runs. The
    // parameters are copied out of the request, which some tests destroy before they look at them.
    // The response stays untouched, so a header found after a handled request would be the
    // router's.
    std::shared_ptr<WSF_AGENT_HANDLER> recorder(std::string name) {
        return std::make_shared<WSF_AGENT_HANDLER>([this, name](WSF_REQUEST& req, WSF_RESPONSE&) {
            ran.push_back(name);
            seen_parameters = req.path_parameters();
        });
    }

    WSF_ROUTER router;
    // Grows by one name per run, so a second handler running for the same request would show.
    std::vector<std::string> ran;
    // Holds the parameters of the latest run; each run overwrites them.
    parameters seen_parameters;
};

struct DISPATCH_CASE {
    const char* method;
    const char* path;
    const char* query;
    const char* handler;  // nullptr: the router's own answer
    parameters expected_parameters;
    // Compared just for the router's own answers; the cases with a handler carry 0 here.
    int status;
    const char* allow;  // nullptr: no Allow header
};

std::ostream& operator<<(std::ostream& out, const DISPATCH_CASE& c) {
    return out << c.method << ' ' << c.path;
}

// WithParamInterface adds the table parameter alone. TestWithParam would bring a second
// testing::Test base beside the one of the fixture.
class WebRouterDispatchTest : public WebRouterDispatch, public testing::WithParamInterface<DISPATCH_CASE> {};

TEST_P(WebRouterDispatchTest, RunsFirstMatchingMappingOrAnswers404405) {
    const DISPATCH_CASE& c = GetParam();
    WSF_REQUEST req = make_request(c.method, c.path, c.query);
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    const bool handled = router.dispatch(req, res);
    // The result tells whether a handler ran, not whether there is an answer: for 404 and 405 it
    // is false although the response is filled.
    EXPECT_EQ(handled, c.handler != nullptr);
    if (c.handler != nullptr) {
        // Comparing the whole list proves that one handler ran, even where several mappings match.
        EXPECT_EQ(ran, std::vector<std::string>{c.handler});
        EXPECT_EQ(seen_parameters, c.expected_parameters);
        EXPECT_TRUE(res.header_lines().empty());
        return;
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(res.status_code(), c.status);
    EXPECT_EQ(res.header("Content-Type"), "text/plain");
    EXPECT_EQ(res.header("Content-Length"), std::to_string(res.body_length()));
    // The date varies from run to run, so its shape is tested. A missing header becomes an empty
    // text, which fails the match.
    EXPECT_TRUE(
        std::regex_match(res.header("Date").value_or(""),
                         std::regex(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT)")));
    // Absence is compared as well: a 404 must come without Allow.
    EXPECT_EQ(res.header("Allow"), c.allow ? std::optional<std::string>(c.allow) : std::nullopt);
}

// A POST to "/measuring_point/5" matches three templates by path but none by method. Their methods
// are joined in mapping order without repeats: GET and PUT, then DELETE, then PATCH, as GET is
// already listed. A prefix compares characters rather than whole segments, which is why
// "/api/documentation" reaches the handler of "/api/doc".
INSTANTIATE_TEST_SUITE_P(
    Routes, WebRouterDispatchTest,
    testing::Values(
        DISPATCH_CASE{"GET", "/measuring_point/5", "", "item", {{"id", "5"}}, 0, nullptr},
        DISPATCH_CASE{"PUT",
                      "/measuring_point/consumption_sector",
                      "",
                      "item",
                      {{"id", "consumption_sector"}},
                      0,
                      nullptr},
        DISPATCH_CASE{"DELETE", "/measuring_point/5", "", "item_delete", {{"id", "5"}}, 0, nullptr},
        // Same template mapped again: the later mapping only gets methods the earlier lacks.
        DISPATCH_CASE{"PATCH", "/measuring_point/5", "", "shadowed", {{"key", "5"}}, 0, nullptr},
        DISPATCH_CASE{"GET", "/measuring_point/5", "id=9&x=/y", "item", {{"id", "5"}}, 0, nullptr},
        DISPATCH_CASE{"GET", "/measuring_point", "limit=3", "list", {}, 0, nullptr},
        DISPATCH_CASE{"GET", "/api/doc", "", "doc", {}, 0, nullptr},
        DISPATCH_CASE{"GET", "/api/doc/entities/x", "", "doc", {}, 0, nullptr},
        DISPATCH_CASE{"GET", "/api/documentation", "", "doc", {}, 0, nullptr},
        DISPATCH_CASE{"POST", "/measuring_point/5", "", nullptr, {}, 405, "GET, PUT, DELETE, PATCH"},
        DISPATCH_CASE{"get", "/measuring_point/5", "", nullptr, {}, 405, "GET, PUT, DELETE, PATCH"},
        DISPATCH_CASE{"DELETE", "/measuring_point", "", nullptr, {}, 405, "GET, POST"},
        DISPATCH_CASE{"POST", "/api/doc/x", "", nullptr, {}, 405, "GET"},
        DISPATCH_CASE{"GET", "/measuring_point/", "", nullptr, {}, 404, nullptr},
        DISPATCH_CASE{"GET", "/measuring_point/1/2", "", nullptr, {}, 404, nullptr},
        DISPATCH_CASE{"GET", "/api", "", nullptr, {}, 404, nullptr},
        DISPATCH_CASE{"GET", "/", "", nullptr, {}, 404, nullptr}));

TEST_F(WebRouterDispatch, EmptyPrefixCatchesEveryPathLeft) {
    // The empty prefix fits the empty path too. It is mapped after the routes of the fixture, so
    // it gets what they leave over.
    router.handle_path_prefix("", recorder("fallback"), methods({"GET"}));
    for (const char* path : {"", "/", "/nothing/here", "/measuring_point/1/2"}) {
        // The list belongs to the fixture and would still hold the name from the round before.
        ran.clear();
        WSF_REQUEST req = make_request("GET", path);
        WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        EXPECT_TRUE(router.dispatch(req, res)) << path;
        EXPECT_EQ(ran, std::vector<std::string>{"fallback"}) << path;
    }
}

TEST_F(WebRouterDispatch, OneHandlerMayServeSeveralMappings) {
    auto shared = recorder("shared");
    // Has just the two mappings below; the fixture's router is not asked.
    WSF_ROUTER other;
    other.handle_uri_template("/a/{x}", shared, methods({"GET"}));
    other.handle_uri_template("/b/{y}", shared, methods({"GET"}));
    for (const char* path : {"/a/1", "/b/2"}) {
        WSF_REQUEST req = make_request("GET", path);
        WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        EXPECT_TRUE(other.dispatch(req, res));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"shared", "shared"}));
    // The parameter names come from the mapping that matched, not from the handler, and nothing of
    // x is left from the first request.
    EXPECT_EQ(seen_parameters, (parameters{{"y", "2"}}));
}

TEST_F(WebRouterDispatch, AllowedMethodsFollowMappingThenEnablingOrderOnceEach) {
    // This prefix also fits "/measuring_point/5". Its GET is already listed there, so OPTIONS and
    // HEAD are added at the end.
    router.handle_path_prefix("/measuring_point", recorder("prefix"), methods({"OPTIONS", "GET", "HEAD"}));
    EXPECT_EQ(router.allowed_methods_for("/measuring_point/5").text(),
              "GET, PUT, DELETE, PATCH, OPTIONS, HEAD");
    EXPECT_EQ(router.allowed_methods_for("/measuring_point").text(), "GET, POST, OPTIONS, HEAD");
    EXPECT_EQ(router.allowed_methods_for("/api/doc/x").text(), "GET");
    // No mapping fits this path; dispatch answers such a path with 404.
    EXPECT_TRUE(router.allowed_methods_for("/company").empty());
}

// ---- self-documentation --------------------------------------------------------------------------

TEST(WebSelfDocumentationTest, ListsVisibleMappingsEscaped) {
    WSF_ROUTER router;
    auto noop = [](WSF_REQUEST&, WSF_RESPONSE&) {};
    // The description shown for this row comes from the handler; for "/doc" below it comes from
    // the mapping call.
    router.handle_uri_template("/a/{id}", std::make_shared<WSF_AGENT_HANDLER>(noop, "Items <b>&</b> 'more'"),
                               methods({"GET", "PUT"}));
    router.handle_path_prefix("/secret_<admin>", std::make_shared<WSF_AGENT_HANDLER>(noop), methods({"GET"}),
                              true);
    // This call does not ask for the mapping to be hidden, yet the page must leave it out: here
    // the wish comes from the handler.
    router.handle_path_prefix(
        "/www_hidden",
        std::make_shared<ewf::WSF_FILE_SYSTEM_HANDLER>("www", std::vector<std::string>{"index.html"}, true),
        methods({"GET"}));
    // The handler is given the router it is mapped in. The page shows its own mapping, which is
    // added after the handler was constructed, so the list has to be made when the page is asked
    // for.
    router.handle_path_prefix("/doc", std::make_shared<ewf::WSF_ROUTER_SELF_DOCUMENTATION_HANDLER>(router),
                              methods({"GET"}), false, "This \"page\"");

    WSF_REQUEST req = make_request("GET", "/doc");
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    // Without a handled request there is no page to search, so the test ends here.
    ASSERT_TRUE(router.dispatch(req, res));
    EXPECT_EQ(res.status_code(), 200);
    EXPECT_EQ(res.header("Content-Type"), "text/html");
    EXPECT_EQ(res.header("Content-Length"), std::to_string(res.body_length()));
    const std::string& page = res.body();
    EXPECT_NE(page.find("<tr><td>URI template</td><td>/a/{id}</td><td>GET, PUT</td>"
                        "<td>Items &lt;b&gt;&amp;&lt;/b&gt; &#39;more&#39;</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(
        page.find("<tr><td>path prefix</td><td>/doc</td><td>GET</td><td>This &quot;page&quot;</td></tr>"),
        std::string::npos)
        << page;
    // Searches for a part without special characters, which would be found even if the rest of the
    // prefix were escaped.
    EXPECT_EQ(page.find("secret"), std::string::npos);
    EXPECT_EQ(page.find("www_hidden"), std::string::npos);
}

}  // namespace
