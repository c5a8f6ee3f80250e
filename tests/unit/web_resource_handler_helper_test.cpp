/*
 * Checks how the resource handler base turns a request's method and body headers into a call of a
 * do_ method or into an error answer. PARTIAL_RESOURCE overrides three of these methods and leaves
 * the others to the base, so one table covers both outcomes. The response is read directly after
 * execute_methods and is not pushed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_resource_handler_helper.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;

// Overrides only GET, POST and PUT, each answering with its name.
class PARTIAL_RESOURCE : public ewf::WSF_RESOURCE_HANDLER_HELPER {
  public:
    // The overrides set neither status nor header, so the 200 in the cases is the response's
    // default.
    void do_get(WSF_REQUEST&, WSF_RESPONSE& res) override { res.put_string("get"); }
    void do_post(WSF_REQUEST&, WSF_RESPONSE& res) override { res.put_string("post"); }
    void do_put(WSF_REQUEST&, WSF_RESPONSE& res) override { res.put_string("put"); }
};

TEST(WebResourceHandlerHelperTest, DispatchesOnMethodAndBodyPresence) {
    // POST and PUT need a positive length or chunked coding. A length of 0 with gzip is still
    // refused, because gzip does not announce a body. Methods compare exactly, so lower-case get
    // ends as 501.
    const struct {
        const char* method;
        std::optional<std::string> content_length;
        const char* transfer_encoding;
        int status;
        std::string body;
    } cases[] = {
        {"GET", std::nullopt, nullptr, 200, "get"},
        {"POST", "5", nullptr, 200, "post"},
        {"PUT", "1", nullptr, 200, "put"},
        {"POST", std::nullopt, "chunked", 200, "post"},
        {"POST", "", nullptr, 400, "Bad request, content_length empty"},
        {"POST", std::nullopt, nullptr, 400, "Bad request, content_length empty"},
        {"PUT", "0", nullptr, 400, "Bad request, content_length empty"},
        {"PUT", "0", "gzip", 400, "Bad request, content_length empty"},
        {"DELETE", std::nullopt, nullptr, 501, "Method DELETE not implemented"},
        {"HEAD", std::nullopt, nullptr, 501, "Method HEAD not implemented"},
        {"OPTIONS", std::nullopt, nullptr, 501, "Method OPTIONS not implemented"},
        {"TRACE", std::nullopt, nullptr, 501, "Method TRACE not implemented"},
        {"CONNECT", std::nullopt, nullptr, 501, "Method CONNECT not implemented"},
        {"PATCH", "3", nullptr, 501, "Method PATCH not implemented"},
        {"get", std::nullopt, nullptr, 501, "Method get not implemented"},
    };
    // One object serves the whole table, so a result must not depend on the requests before it.
    PARTIAL_RESOURCE resource;
    for (const auto& c : cases) {
        WSF_REQUEST::parameter_map parameters{{"REQUEST_METHOD", c.method}};
        if (c.content_length) parameters.emplace("CONTENT_LENGTH", *c.content_length);
        // A null pointer leaves the variable out.
        if (c.transfer_encoding) parameters.emplace("HTTP_TRANSFER_ENCODING", c.transfer_encoding);
        WSF_REQUEST req(parameters, "");
        ewf::WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        resource.execute_methods(req, res);
        const std::string label = std::string(c.method) + " length=" + c.content_length.value_or("(none)");
        EXPECT_EQ(res.status_code(), c.status) << label;
        EXPECT_EQ(res.body(), c.body) << label;
        if (c.status != 200) {
            // Stops on a wrong count, because the lines below index the list.
            ASSERT_EQ(res.header_lines().size(), 3u) << label;
            EXPECT_EQ(res.header_lines()[0],
                      (std::pair<std::string, std::string>{"Content-Type", "text/plain"}));
            EXPECT_EQ(res.header_lines()[1],
                      (std::pair<std::string, std::string>{"Content-Length", std::to_string(c.body.size())}));
            // The request carries no REQUEST_TIME, so the date varies from run to run and just its
            // name is compared.
            EXPECT_EQ(res.header_lines()[2].first, "Date");
        }
    }
}

}  // namespace
