/*
 * Checks how a response gathers status, header lines and body and writes them to its output in one
 * go at push. Before the push it can be changed or reset; afterwards the calls tried here break
 * the contract. WSF_HEADER builds an ordered block of lines on its own and hands it over with
 * apply_to, and WSF_REQUEST_METHODS supplies the value of its Allow line.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/contract.hpp"
#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_request_methods.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

using ewf::WSF_HEADER;
using ewf::WSF_REQUEST_METHODS;
using ewf::WSF_RESPONSE;
using ewf::WSF_STRING_OUTPUT;
using lines = std::vector<std::pair<std::string, std::string>>;

TEST(WebResponseTest, PushWritesStatusHeadersBlankLineAndBodyOnce) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    res.set_status_code(404);
    res.add_header_line("Content-Type", "text/plain");
    res.add_header_line("X-B", "2");
    res.put_string("no ");
    res.put_string("such");
    EXPECT_EQ(out.text(), "") << "nothing leaves before push";
    res.push();
    // The status leaves as a CGI Status line, not as an HTTP status line, and an empty line parts
    // the headers from the body.
    EXPECT_EQ(out.text(), "Status: 404 Not Found\r\nContent-Type: text/plain\r\nX-B: 2\r\n\r\nno such");
    EXPECT_TRUE(res.is_pushed());
    // A second push would send the answer twice, and text added now could no longer reach the
    // client.
    EXPECT_THROW(res.push(), ewf::CONTRACT_VIOLATION);
    EXPECT_THROW(res.put_string("late"), ewf::CONTRACT_VIOLATION);
}

TEST(WebResponseTest, DefaultsTo200AndAddsNoHeaderOfItsOwn) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    res.put_string("{}");
    res.push();
    // Neither length nor date is filled in, so a caller that wants them has to add them.
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\n{}");
}

TEST(WebResponseTest, ContentLengthCountsUtf8Bytes) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    const std::string body = "{\"name\":\"Zähler €\"}";  // ä: 2 bytes, €: 3 bytes
    WSF_HEADER header;
    header.put_content_type("application/json");
    // The size counts bytes: 19 characters, one more byte for ä and two more for € make 22.
    header.put_content_length(body.size());
    header.apply_to(res);
    res.put_string(body);
    res.push();
    EXPECT_EQ(res.body_length(), 22u);  // 19 characters
    EXPECT_EQ(out.text(),
              "Status: 200 OK\r\nContent-Type: application/json\r\nContent-Length: 22\r\n\r\n" + body);
}

TEST(WebResponseTest, HeaderTextAddsLinesInOrderAndLookupIgnoresCase) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    res.add_header_line("A", "1");
    // The text mixes CR LF with a bare LF, puts two spaces before 12 and gives X-Empty no value.
    // Both line ends are accepted, leading spaces are dropped, the empty value is kept and the
    // closing blank line adds nothing.
    res.put_header_text("Content-Type: text/html\r\nContent-Length:  12\nX-Empty:\r\n\r\n");
    EXPECT_EQ(res.header_lines(),
              (lines{{"A", "1"}, {"Content-Type", "text/html"}, {"Content-Length", "12"}, {"X-Empty", ""}}));
    EXPECT_EQ(res.header("content-length"), "12");
    EXPECT_EQ(res.header("Missing"), std::nullopt);
}

TEST(WebResponseTest, HeaderLinesCannotSmuggleLineBreaks) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    // A line break written out as it stands would begin a header line of its own, here Set-Cookie.
    EXPECT_THROW(res.add_header_line("X", "a\r\nSet-Cookie: b"), ewf::CONTRACT_VIOLATION);
    EXPECT_THROW(res.add_header_line("X\n", "a"), ewf::CONTRACT_VIOLATION);
    EXPECT_THROW(res.put_header_text("no colon here\r\n"), ewf::CONTRACT_VIOLATION);
    WSF_HEADER header;
    EXPECT_THROW(header.put_header("X", "a\nb"), ewf::CONTRACT_VIOLATION);
}

TEST(WebResponseTest, ResetDropsStatusHeadersAndBody) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    res.set_status_code(201);
    res.add_header_line("X", "1");
    res.put_string("partial");
    // The status goes back to 200 along with the rest, so a half-built answer can be replaced by
    // another.
    res.reset();
    res.put_string("fresh");
    res.push();
    EXPECT_EQ(out.text(), "Status: 200 OK\r\n\r\nfresh");
    EXPECT_THROW(res.reset(), ewf::CONTRACT_VIOLATION);
}

TEST(WebResponseTest, UnknownStatusHasNoReasonPhrase) {
    WSF_STRING_OUTPUT out;
    WSF_RESPONSE res(out);
    res.set_status_code(299);
    res.push();
    // The space after the number is left out together with the phrase.
    EXPECT_EQ(out.text(), "Status: 299\r\n\r\n");
}

TEST(WebHeaderTest, BuildsOrderedBlockAndPutReplacesInPlace) {
    WSF_HEADER header;
    header.put_content_type("text/plain");
    header.put_content_length(3);
    header.put_cache_control("no-cache");
    header.put_allow(WSF_REQUEST_METHODS().enable_options().enable_get().enable_post());
    header.add_header("Vary", "Origin");
    // Unlike a put, add_header keeps an earlier line of the same name.
    header.add_header("Vary", "Accept");
    header.put_content_type("application/json");  // replaces, keeps first place
    EXPECT_EQ(header.text(),
              "Content-Type: application/json\r\nContent-Length: 3\r\nCache-Control: no-cache\r\n"
              "Allow: OPTIONS, GET, POST\r\nVary: Origin\r\nVary: Accept\r\n");
}

TEST(WebRequestMethodsTest, KeepsEnablingOrderOnceEachAndComparesExactly) {
    WSF_REQUEST_METHODS methods;
    // Names are upper-cased when enabled, so "post" repeats POST and is dropped. The lookup with
    // has does not convert, which is why "get" is not found below.
    methods.enable_post().enable_get().enable("post").enable("x-sync").enable_delete();
    EXPECT_EQ(methods.names(), (std::vector<std::string>{"POST", "GET", "X-SYNC", "DELETE"}));
    EXPECT_EQ(methods.text(), "POST, GET, X-SYNC, DELETE");
    EXPECT_TRUE(methods.has("GET"));
    EXPECT_FALSE(methods.has("get"));
    EXPECT_FALSE(methods.has("PUT"));
    EXPECT_THROW(methods.enable(""), ewf::CONTRACT_VIOLATION);
    // With a comma inside, one name would read as two methods in the joined text.
    EXPECT_THROW(methods.enable("GET, PUT"), ewf::CONTRACT_VIOLATION);
}

}  // namespace
