/*
 * Exercises the request filters that run ahead of the handlers: chaining, CORS headers, CORS
 * preflight, maintenance mode and the access log. A test builds a request from CGI-style
 * parameters, runs it through one filter or a short chain, and inspects the response kept in a
 * string output. A recording filter placed last shows whether control was passed on or the chain
 * ended early. The preflight and maintenance fixtures own a filter already linked to such a
 * recorder, and the maintenance one also switches the working directory, because the marker file
 * is looked up there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/web/http_date.hpp"
#include "platform/web/wsf_agent_handler.hpp"
#include "platform/web/wsf_cors_filter.hpp"
#include "platform/web/wsf_cors_options_filter.hpp"
#include "platform/web/wsf_logging_filter.hpp"
#include "platform/web/wsf_maintenance_filter.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"
#include "platform/web/wsf_routing_filter.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ewf::WSF_FILTER;
using ewf::WSF_REQUEST;
using ewf::WSF_REQUEST_METHODS;
using ewf::WSF_RESPONSE;
using ewf::WSF_STRING_OUTPUT;
using lines = std::vector<std::pair<std::string, std::string>>;

// Marks that the chain reached it and answers 200 "next".
class REACHED_FILTER : public WSF_FILTER {
  public:
    // The flag is set before anything else, so it records arrival whatever happens later. It still
    // calls execute_next, which must therefore cope with being at the end of a chain, as it is in
    // these tests.
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override {
        reached = true;
        response.put_string("next");
        execute_next(request, response);
    }
    // Nothing sets this back to false. A loop that shares one recorder can check that it stays
    // false, but after one arrival it says nothing about later requests.
    bool reached = false;
};

// The same path serves as decoded path and raw URI, so it suits only paths without a query string
// or percent escapes. The map is taken by value, so the caller's copy stays unchanged when it is
// moved into the request.
WSF_REQUEST make_request(const std::string& method, const std::string& path,
                         WSF_REQUEST::parameter_map extra = {}) {
    extra.emplace("REQUEST_METHOD", method);
    extra.emplace("PATH_INFO", path);
    extra.emplace("REQUEST_URI", path);
    return WSF_REQUEST(std::move(extra), "");
}

// The names are enabled in the order given, and that order matters: the preflight test expects the
// Allow header to list methods in this sequence.
WSF_REQUEST_METHODS methods(std::initializer_list<const char*> names) {
    WSF_REQUEST_METHODS result;
    for (const char* name : names) result.enable(name);
    return result;
}

// ---- chain ---------------------------------------------------------------------------------------

TEST(WebFilterChainTest, AppendGoesToTheEndAndRefusesLoops) {
    auto first = std::make_shared<ewf::WSF_CORS_FILTER>();
    auto second = std::make_shared<ewf::WSF_CORS_FILTER>();
    auto last = std::make_shared<REACHED_FILTER>();
    first->append(second);
    // Appending to the head must walk to the end: last has to land behind second, not replace it,
    // which the two next() checks below confirm.
    first->append(last);
    EXPECT_EQ(first->next(), second.get());
    EXPECT_EQ(second->next(), last.get());
    // second is already in this chain and last would follow itself; either link would make execute
    // run in a circle, so both are refused.
    EXPECT_THROW(first->append(second), ewf::CONTRACT_VIOLATION);
    EXPECT_THROW(last->append(last), ewf::CONTRACT_VIOLATION);

    WSF_REQUEST req = make_request("GET", "/");
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    // Running the chain after the two refused appends shows that they left it intact. Each CORS
    // filter adds its own line, so the header appears twice; repeated names are kept, not merged.
    first->execute(req, res);
    EXPECT_TRUE(last->reached);
    EXPECT_EQ(res.header_lines(),
              (lines{{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Allow-Origin", "*"}}));
}

// The exact list comparison also shows that the filter adds nothing besides the one header and
// that put_string in the recorder adds none.
TEST(WebFilterChainTest, CorsFilterAddsAllowOriginThenContinues) {
    ewf::WSF_CORS_FILTER cors;
    auto next = std::make_shared<REACHED_FILTER>();
    cors.set_next(next);
    WSF_REQUEST req = make_request("GET", "/x");
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    cors.execute(req, res);
    EXPECT_TRUE(next->reached);
    EXPECT_EQ(res.header_lines(), (lines{{"Access-Control-Allow-Origin", "*"}}));
}

// No next filter is set: the router makes the answer in both cases, including the 404 for /y,
// which matches no route.
TEST(WebFilterChainTest, RoutingFilterDispatchesThroughTheRouter) {
    ewf::WSF_ROUTER router;
    router.handle_uri_template("/x/{id}",
                               std::make_shared<ewf::WSF_AGENT_HANDLER>([](WSF_REQUEST& q, WSF_RESPONSE& s) {
                                   // The fallback "?" would show up in the body if the template
                                   // failed to bind id, so the failure is readable instead of an
                                   // access to an empty optional.
                                   s.put_string("id " + q.path_parameter("id").value_or("?"));
                               }),
                               methods({"GET"}));
    ewf::WSF_ROUTING_FILTER routing(router);
    for (const auto& [path, status, body] : std::vector<std::tuple<std::string, int, std::string>>{
             {"/x/4", 200, "id 4"}, {"/y", 404, "Not Found"}}) {
        WSF_REQUEST req = make_request("GET", path);
        WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        routing.execute(req, res);
        EXPECT_EQ(res.status_code(), status);
        EXPECT_EQ(res.body(), body);
    }
}

// ---- CORS preflight -------------------------------------------------------------------------------

class WebCorsOptionsFilterTest : public testing::Test {
  protected:
    // The filter member was constructed with the router before these routes were added, so the
    // expected method lists come out only if it consults the router when a request arrives.
    void SetUp() override {
        auto noop = std::make_shared<ewf::WSF_AGENT_HANDLER>([](WSF_REQUEST&, WSF_RESPONSE&) {});
        router.handle_uri_template("/measuring_point/{id}", noop, methods({"GET", "PUT", "DELETE"}));
        // This prefix also covers /measuring_point/5, so that path collects methods from both
        // routes: GET, PUT, DELETE from the template, then OPTIONS and POST, with the second GET
        // dropped. The bare /measuring_point does not fit the template and gets OPTIONS, GET,
        // POST.
        router.handle_path_prefix("/measuring_point", noop, methods({"OPTIONS", "GET", "POST"}));
        filter.set_next(next);
    }

    // The filter's clock, apart from the request time (the Date must be "now", not the request's).
    const system_clock::time_point now = sys_days{2026y / December / 17} + 10h + 59min + 19s;
    // Members are initialised in declaration order, so the router has to stand before the filter
    // that is built from it.
    ewf::WSF_ROUTER router;
    std::shared_ptr<REACHED_FILTER> next = std::make_shared<REACHED_FILTER>();
    // The clock is injected as a function that returns the fixed time, which makes the Date header
    // predictable to the second.
    ewf::WSF_CORS_OPTIONS_FILTER filter{router, [this] { return now; }};
};

// The order of the header lines is part of the check. Requested headers are echoed as sent and
// left out if the client named none; an unknown path still gets 200, but without the two method
// lists.
TEST_F(WebCorsOptionsFilterTest, PreflightHeadersExact) {
    const struct {
        const char* path;
        const char* requested_headers;  // nullptr: not sent
        lines expected;
    } cases[] = {
        {"/measuring_point/5",
         "content-type, x-token",
         {{"Content-Type", "text/plain"},
          {"Date", "Thu, 17 Dec 2026 10:59:19 GMT"},
          {"Content-Length", "0"},
          {"Access-Control-Allow-Headers", "content-type, x-token"},
          {"Allow", "GET, PUT, DELETE, OPTIONS, POST"},
          {"Access-Control-Allow-Methods", "GET, PUT, DELETE, OPTIONS, POST"}}},
        {"/measuring_point",
         nullptr,
         {{"Content-Type", "text/plain"},
          {"Date", "Thu, 17 Dec 2026 10:59:19 GMT"},
          {"Content-Length", "0"},
          {"Allow", "OPTIONS, GET, POST"},
          {"Access-Control-Allow-Methods", "OPTIONS, GET, POST"}}},
        {"/unknown",
         "x-token",
         {{"Content-Type", "text/plain"},
          {"Date", "Thu, 17 Dec 2026 10:59:19 GMT"},
          {"Content-Length", "0"},
          {"Access-Control-Allow-Headers", "x-token"}}},
        {"/unknown",
         nullptr,
         {{"Content-Type", "text/plain"},
          {"Date", "Thu, 17 Dec 2026 10:59:19 GMT"},
          {"Content-Length", "0"}}},
    };
    for (const auto& c : cases) {
        WSF_REQUEST::parameter_map extra;
        // The parameter is left out entirely for nullptr, since an absent header and an empty one
        // are different requests.
        if (c.requested_headers) extra.emplace("HTTP_ACCESS_CONTROL_REQUEST_HEADERS", c.requested_headers);
        WSF_REQUEST req = make_request("OPTIONS", c.path, extra);
        // A time far from the filter's clock makes a Date taken from the request stand out.
        req.set_request_time(sys_days{2001y / January / 1});
        WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        filter.execute(req, res);
        EXPECT_EQ(res.status_code(), 200);
        EXPECT_EQ(res.header_lines(), c.expected) << c.path;
        EXPECT_EQ(res.body(), "");
        EXPECT_FALSE(next->reached) << "a preflight ends the chain";
    }
}

// The path is one for which a preflight would list methods, so the empty header list shows that
// the method alone decides whether this filter acts.
TEST_F(WebCorsOptionsFilterTest, OtherMethodsGoOn) {
    WSF_REQUEST req = make_request("GET", "/measuring_point/5");
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    filter.execute(req, res);
    EXPECT_TRUE(next->reached);
    EXPECT_TRUE(res.header_lines().empty());
}

// ---- maintenance ----------------------------------------------------------------------------------

// Runs each test in a fresh temporary working directory.
class WebMaintenanceFilterTest : public testing::Test {
  protected:
    // The filter was constructed before the directory changes here, so it has to look up the
    // relative marker name at each request, not once at construction.
    void SetUp() override {
        previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "web_maintenance_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        fs::current_path(directory);
        filter.set_next(next);
    }
    void TearDown() override {
        // Leave the directory first, so that the process does not stay in a deleted one and
        // disturb later tests.
        fs::current_path(previous);
        fs::remove_all(directory);
    }

    // Uses the fixture's single request and response, so it suits one call per test; the marker
    // test needs several answers and makes its own responses.
    WSF_RESPONSE& run() {
        filter.execute(req, res);
        return res;
    }

    fs::path previous, directory;
    ewf::WSF_MAINTENANCE_FILTER filter;
    std::shared_ptr<REACHED_FILTER> next = std::make_shared<REACHED_FILTER>();
    WSF_REQUEST req = make_request("GET", "/measuring_point");
    // Must stay above res, which is constructed from it.
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res{out};
};

TEST_F(WebMaintenanceFilterTest, WithoutMarkerTheChainGoesOn) {
    run();
    EXPECT_TRUE(next->reached);
    EXPECT_EQ(res.status_code(), 200);
}

TEST_F(WebMaintenanceFilterTest, MarkerAnswers503WithItsTextOrTheDefault) {
    const std::string fallback = "In maintenance, please come back later ...";
    const struct {
        const char* name;
        std::optional<std::string> content;  // nothing: the marker is a directory (unreadable)
        std::string expected_body;
    } cases[] = {{"text", "Back at 14:00 — Zählerstände later.\n", "Back at 14:00 — Zählerstände later.\n"},
                 {"empty", "", fallback},
                 {"unreadable", std::nullopt, fallback}};
    for (const auto& c : cases) {
        // Clears what the previous case left, since a directory cannot be created where the empty
        // case's file still stands. On the first pass there is nothing to remove, which remove_all
        // accepts.
        fs::remove_all(".maintenance");
        if (c.content) {
            std::ofstream(".maintenance", std::ios::binary) << *c.content;
        } else {
            // A directory of that name exists but yields no text, so the filter must still answer
            // 503 and use the default message.
            fs::create_directory(".maintenance");
        }
        WSF_STRING_OUTPUT output;
        WSF_RESPONSE response(output);
        filter.execute(req, response);
        EXPECT_FALSE(next->reached) << c.name;
        EXPECT_EQ(response.status_code(), 503) << c.name;
        // The length counts bytes, not characters: the first text has 36 characters but 40 bytes
        // in UTF-8, as the dash takes three and each ä two. Its final newline is kept.
        EXPECT_EQ(response.header_lines(),
                  (lines{{"Content-Type", "text/plain"},
                         {"Content-Length", std::to_string(c.expected_body.size())}}))
            << c.name;
        EXPECT_EQ(response.body(), c.expected_body) << c.name;
    }
}

// ---- access log -----------------------------------------------------------------------------------

// The line tells what the client got: it is written once the answer is final, not when the
// chain has made it.
TEST(WebLoggingFilterTest, WritesOneLineOnceTheAnswerIsFinal) {
    std::ostringstream log;
    ewf::WSF_LOGGING_FILTER logging(log);
    // The log is captured by reference, so the handler can check from inside the chain that
    // nothing has been written yet. It runs twice in this test, and the log must be empty both
    // times.
    auto handler = std::make_shared<ewf::WSF_AGENT_HANDLER>([&log](WSF_REQUEST&, WSF_RESPONSE& res) {
        EXPECT_EQ(log.str(), "") << "logged before the answer was made";
        res.set_status_code(201);
        res.put_string("{\"name\":\"Zähler\"}");  // 17 characters, 18 bytes
    });
    ewf::WSF_ROUTER router;
    router.handle_uri_template("/meter", handler, methods({"POST"}));
    // The logging filter stands in front of the routing filter, so it sees the request before the
    // handler has chosen a status.
    logging.set_next(std::make_shared<ewf::WSF_ROUTING_FILTER>(router));

    WSF_REQUEST req({{"REQUEST_METHOD", "POST"},
                     {"PATH_INFO", "/meter"},
                     {"REQUEST_URI", "/meter?dry=1"},
                     {"SERVER_PROTOCOL", "HTTP/1.1"},
                     {"REMOTE_ADDR", "192.0.2.4"}},
                    "{}");
    // The log line shows this request time, not the current time, and drops the 250 ms.
    req.set_request_time(sys_days{2026y / December / 17} + 10h + 59min + 19s + 250ms);
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    logging.execute(req, res);
    // The chain has returned with a finished 201 answer, yet the line appears only with push(),
    // when status and size can no longer change.
    EXPECT_EQ(log.str(), "");
    res.push();
    EXPECT_EQ(log.str(),
              "192.0.2.4 - - [17/Dec/2026:10:59:19 +0000] \"POST /meter?dry=1 HTTP/1.1\" 201 18\n");

    // An answer dropped because nobody waits for it any more.
    log.str("");
    WSF_STRING_OUTPUT dropped_output;
    WSF_RESPONSE dropped(dropped_output);
    // The same request goes through again, and the log was emptied beforehand because the handler
    // checks for that.
    logging.execute(req, dropped);
    // The handler has already set 201 and an 18-byte body. Abandoning replaces the status with 499
    // and sends nothing, so the line shows 0 bytes and the output stays empty.
    dropped.abandon(499);
    EXPECT_EQ(log.str(), "192.0.2.4 - - [17/Dec/2026:10:59:19 +0000] \"POST /meter?dry=1 HTTP/1.1\" 499 0\n");
    EXPECT_EQ(dropped_output.text(), "");
}

}  // namespace
