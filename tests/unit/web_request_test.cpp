/*
 * Checks the request object, built from a map of CGI variables and a body string, and the free
 * helpers for percent decoding, HTML escaping and dates. The request tests pass literal variables
 * to the constructor and read them back through the accessors, so no web server takes part. Path
 * parameters and the peer check are the exceptions: they are set on the finished request. The
 * helper tests run tables of input and expected text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/web/html_escape.hpp"
#include "platform/web/http_date.hpp"
#include "platform/web/percent_decode.hpp"
#include "platform/web/wsf_request.hpp"

namespace {

using ewf::WSF_REQUEST;
using namespace std::chrono;

TEST(WebRequestTest, ReadsCgiParameters) {
    const WSF_REQUEST req({{"REQUEST_METHOD", "POST"},
                           {"PATH_INFO", "/measuring point/5"},
                           {"REQUEST_URI", "/measuring%20point/5?x=1"},
                           {"QUERY_STRING", "x=1"},
                           {"CONTENT_TYPE", "application/json"},
                           {"CONTENT_LENGTH", "2"},
                           {"REMOTE_ADDR", "10.0.0.7"},
                           {"SERVER_PROTOCOL", "HTTP/1.1"},
                           {"HTTP_ACCESS_CONTROL_REQUEST_HEADERS", "content-type,x-token"}},
                          "{}");
    EXPECT_EQ(req.request_method(), "POST");
    EXPECT_EQ(req.path_info(), "/measuring point/5");
    EXPECT_EQ(req.request_uri(), "/measuring%20point/5?x=1");
    EXPECT_EQ(req.query_string(), "x=1");
    EXPECT_EQ(req.content_type(), "application/json");
    EXPECT_EQ(req.content_length(), 2u);
    EXPECT_EQ(req.remote_addr(), "10.0.0.7");
    EXPECT_EQ(req.server_protocol(), "HTTP/1.1");
    EXPECT_EQ(req.body(), "{}");
    EXPECT_FALSE(req.is_chunked_input());
    // A header name is turned into its CGI variable, without regard to case and with dashes as
    // underscores: this one is found under HTTP_ACCESS_CONTROL_REQUEST_HEADERS.
    EXPECT_EQ(req.header("Access-Control-Request-Headers"), "content-type,x-token");
    EXPECT_EQ(req.header("access-control-request-headers"), "content-type,x-token");
    // CGI passes the content type without the HTTP_ prefix, so the lookup has to reach
    // CONTENT_TYPE for it.
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.header("Origin"), std::nullopt);
}

TEST(WebRequestTest, RequestTimeIsTheWebServersWhenItSendsOne) {
    using namespace std::chrono;
    // The text is read as whole seconds since the epoch.
    EXPECT_EQ(WSF_REQUEST({{"REQUEST_TIME", "1552000000"}}, "").request_time(),
              system_clock::time_point(seconds(1552000000)));
    // Without it, or with something else in it, the moment the request was taken in.
    for (const char* text : {"", "soon", "1552000000.5"}) {
        // Two clock readings enclose the construction, so the fallback can be proved without
        // knowing the exact moment. The fraction in 1552000000.5 is enough to make the text
        // unusable.
        const auto before = system_clock::now();
        const auto taken = WSF_REQUEST({{"REQUEST_TIME", text}}, "").request_time();
        EXPECT_TRUE(taken >= before && taken <= system_clock::now()) << text;
    }
    const auto before = system_clock::now();
    EXPECT_GE(WSF_REQUEST({}, "").request_time(), before);
}

TEST(WebRequestTest, ContentLengthIsZeroUnlessAPlainNumber) {
    const struct {
        std::optional<std::string> value;
        std::size_t expected;
    } cases[] = {{std::nullopt, 0}, {"", 0}, {"0", 0}, {"17", 17}, {"-3", 0}, {"12abc", 0}, {" 5", 0}};
    for (const auto& c : cases) {
        WSF_REQUEST::parameter_map parameters;
        // A missing variable and an empty one are separate cases, so the key is added just when
        // the case has a value.
        if (c.value) parameters.emplace("CONTENT_LENGTH", *c.value);
        // The whole text must be digits: a lenient parse would give 12 for "12abc" and 5 for " 5",
        // where 0 is expected.
        EXPECT_EQ(WSF_REQUEST(parameters, "").content_length(), c.expected) << c.value.value_or("(missing)");
    }
}

TEST(WebRequestTest, ChunkedInputSeenInTransferEncoding) {
    EXPECT_TRUE(WSF_REQUEST({{"HTTP_TRANSFER_ENCODING", "chunked"}}, "").is_chunked_input());
    // The coding is found inside a comma-separated list and in any case of letters.
    EXPECT_TRUE(WSF_REQUEST({{"HTTP_TRANSFER_ENCODING", "gzip, Chunked"}}, "").is_chunked_input());
    EXPECT_FALSE(WSF_REQUEST({{"HTTP_TRANSFER_ENCODING", "gzip"}}, "").is_chunked_input());
}

TEST(WebRequestTest, PathInfoFallsBackToDecodedRequestUriPath) {
    // The path ends at the question mark, so the slash in the query does not count as part of it.
    EXPECT_EQ(WSF_REQUEST({{"REQUEST_URI", "/a%20b/c?d=/e"}}, "").path_info(), "/a b/c");
    // An empty PATH_INFO counts as given. The fallback depends on absence, not on emptiness.
    EXPECT_EQ(WSF_REQUEST({{"PATH_INFO", ""}, {"REQUEST_URI", "/x"}}, "").path_info(), "");
}

TEST(WebRequestTest, QueryParametersAreFormDecoded) {
    // The name a occurs twice and its first value wins. Both flag, without an equals sign, and e,
    // without a value, read as empty strings, which keeps them apart from a missing name.
    const WSF_REQUEST req({{"QUERY_STRING", "a=1&name=J%C3%BCrg+M&flag&a=2&e="}}, "");
    EXPECT_EQ(req.query_parameter("a"), "1");
    EXPECT_EQ(req.query_parameter("name"), "Jürg M");
    EXPECT_EQ(req.query_parameter("flag"), "");
    EXPECT_EQ(req.query_parameter("e"), "");
    EXPECT_EQ(req.query_parameter("missing"), std::nullopt);
}

TEST(WebRequestTest, PathParametersAreReplacedAsAWhole) {
    WSF_REQUEST req({}, "");
    req.set_path_parameters({{"id", "7"}, {"sub", "x"}});
    // A merge with the first list would leave sub behind.
    req.set_path_parameters({{"id", "8"}});
    EXPECT_EQ(req.path_parameter("id"), "8");
    EXPECT_EQ(req.path_parameter("sub"), std::nullopt);
}

// Whether the web server waits is the connector's to tell; a request built otherwise has nobody
// to ask.
TEST(WebRequestTest, ThePeerCheckIsTheConnectors) {
    WSF_REQUEST request({}, "");
    EXPECT_TRUE(request.is_peer_waiting());
    bool waiting = true;
    // The flag is captured by reference, so changing it below shows that the check is asked again
    // at each call and its answer is not kept.
    request.set_peer_check([&waiting] { return waiting; });
    EXPECT_TRUE(request.is_peer_waiting());
    waiting = false;
    EXPECT_FALSE(request.is_peer_waiting());
}

TEST(WebTextTest, PercentDecodeKeepsMalformedEscapes) {
    const struct {
        const char* text;
        bool plus_as_space;
        // A std::string, since one case contains a zero byte: the length 2 keeps the x that a C
        // string would lose.
        std::string expected;
    } cases[] = {{"%2e%2E", false, ".."}, {"a%2Fb", false, "a/b"}, {"%", false, "%"},
                 {"%4", false, "%4"},     {"%zz1", false, "%zz1"}, {"100%", false, "100%"},
                 {"a+b", false, "a+b"},   {"a+b", true, "a b"},    {"%00x", false, std::string("\0x", 2)},
                 {"%C3%A4", false, "ä"}};
    for (const auto& c : cases) EXPECT_EQ(ewf::percent_decode(c.text, c.plus_as_space), c.expected) << c.text;
}

TEST(WebTextTest, HtmlEscapeCoversTheFiveSpecialCharacters) {
    // The ampersand that begins an escape must not be escaped again, and the bytes of ü pass
    // unchanged.
    EXPECT_EQ(ewf::html_escape(R"(<a href="x">Tom & 'Jerry'</a> ü)"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt; ü");
}

TEST(WebTextTest, HttpDateFormatsRfc1123InGmt) {
    // The moment in 1969 is one second before the epoch, a count of -1. It has to be rounded down
    // to the day before, or the time of day would come out negative.
    const struct {
        system_clock::time_point time;
        const char* http;
        const char* log;
    } cases[] = {
        {system_clock::time_point{}, "Thu, 01 Jan 1970 00:00:00 GMT", "01/Jan/1970:00:00:00 +0000"},
        {sys_days{2026y / December / 17} + 10h + 59min + 19s, "Thu, 17 Dec 2026 10:59:19 GMT",
         "17/Dec/2026:10:59:19 +0000"},
        // Fractions are cut, not rounded; leap day.
        {sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms, "Thu, 29 Feb 2024 23:59:59 GMT",
         "29/Feb/2024:23:59:59 +0000"},
        {sys_days{1969y / December / 31} + 23h + 59min + 59s, "Wed, 31 Dec 1969 23:59:59 GMT",
         "31/Dec/1969:23:59:59 +0000"},
        {sys_days{2000y / March / 5}, "Sun, 05 Mar 2000 00:00:00 GMT", "05/Mar/2000:00:00:00 +0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ewf::http_date(c.time), c.http);
        EXPECT_EQ(ewf::common_log_date(c.time), c.log);
    }
}

}  // namespace
