/*
 * Checks static file serving from a directory: which request paths yield a file, which yield 404,
 * and which content type goes with a file name. The fixture builds a real directory tree, makes it
 * the working directory and registers one handler in a router under two prefixes. The table test
 * sends requests through that router and compares status, headers and body, while the missing-root
 * test asks a second handler's resolve directly. Because the root is the relative name "www", the
 * fixture tests depend on the process's current directory and must restore it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/wsf_file_system_handler.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "platform/web/wsf_router.hpp"
#include "platform/web/wsf_string_output.hpp"

namespace {

namespace fs = std::filesystem;
using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns. Binary mode keeps the bytes exactly as given, which the
// length checks rely on.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A working directory holding www/ and, beside it, a secret file that must never be served.
class WebFileSystemHandlerTest : public testing::Test {
  protected:
    // The tree has to exist and be the working directory before the handler is constructed, since
    // "www" is resolved against the current directory.
    void SetUp() override {
        previous = fs::current_path();
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the pattern
        // must be a writable string; afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "web_files_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        fs::create_directories(directory / "www/sub");
        fs::create_directories(directory / "www/no_index");
        write_file(directory / "secret", "TOP SECRET");
        write_file(directory / "www/index.html", "<h1>home</h1>");
        write_file(directory / "www/style.css", "body{}");
        // The hex escape ends after 89 because P is not a hex digit, so this file is four bytes
        // long. The upper-case extension checks that the type lookup ignores case.
        write_file(directory / "www/photo.PNG", "\x89PNG");
        write_file(directory / "www/sub/index.html", "<h1>sub</h1>");
        write_file(directory / "www/sub/data.json", "{\"a\":1}");
        write_file(directory / "www/.hidden", "dot file");
        // A relative link target is resolved from the directory holding the link, so "../secret"
        // seen from www names the secret file beside it.
        fs::create_symlink("../secret", directory / "www/link_out");
        // This link leads from www back to its own parent, so /dir_out/secret reaches the secret
        // through a directory link rather than a file link.
        fs::create_directory_symlink(directory, directory / "www/dir_out");
        fs::create_symlink("style.css", directory / "www/link_in");
        fs::current_path(directory);

        auto files = std::make_shared<ewf::WSF_FILE_SYSTEM_HANDLER>("www");
        ewf::WSF_REQUEST_METHODS get;
        get.enable_get();
        // Both prefixes share one handler. The table expects /static/style.css to yield
        // www/style.css, so the prefix must not become part of the file path.
        router.handle_path_prefix("/static", files, get);
        router.handle_path_prefix("", files, get);
    }
    void TearDown() override {
        // The working directory is left before it is deleted. remove_all deletes symbolic links
        // themselves without following them, so dir_out, which points back at this tree, causes no
        // endless descent.
        fs::current_path(previous);
        fs::remove_all(directory);
    }

    fs::path previous, directory;
    ewf::WSF_ROUTER router;
};

TEST_F(WebFileSystemHandlerTest, ServesFilesBelowWwwOnly) {
    // The decoded path and the raw URI are given separately so that they can disagree. The path
    // /%2e%2e/secret with the URI /%252e%252e/secret is a doubly encoded name, which must not be
    // decoded a second time. The explicit length 16 (11 for /index.html, 1 for the NUL, 4 for
    // .png) keeps the embedded NUL, where a plain literal would stop at it.
    const struct {
        std::string path_info;
        std::string request_uri;  // raw, as the client sent it
        int status;
        std::string content_type;
        std::string body;
    } cases[] = {
        {"/", "/", 200, "text/html", "<h1>home</h1>"},
        {"", "", 200, "text/html", "<h1>home</h1>"},
        {"/index.html", "/index.html?v=2", 200, "text/html", "<h1>home</h1>"},
        {"/sub/", "/sub/", 200, "text/html", "<h1>sub</h1>"},
        {"/sub", "/sub", 200, "text/html", "<h1>sub</h1>"},
        {"/sub/data.json", "/sub/data.json", 200, "application/json", "{\"a\":1}"},
        {"/photo.PNG", "/photo.PNG", 200, "image/png", "\x89PNG"},
        {"/static/style.css", "/static/style.css", 200, "text/css", "body{}"},
        {"/static/", "/static/", 200, "text/html", "<h1>home</h1>"},
        {"/link_in", "/link_in", 200, "text/css", "body{}"},  // type of the file served
        {"//sub//data.json", "//sub//data.json", 200, "application/json", "{\"a\":1}"},
        {"/missing.html", "/missing.html", 404, "text/plain", "Not Found"},
        {"/no_index/", "/no_index/", 404, "text/plain", "Not Found"},
        {"/../secret", "/../secret", 404, "text/plain", "Not Found"},
        {"/../secret", "/%2e%2e/secret", 404, "text/plain", "Not Found"},
        {"/%2e%2e/secret", "/%252e%252e/secret", 404, "text/plain", "Not Found"},
        {"/secret", "/%2E%2E/secret", 404, "text/plain", "Not Found"},
        {"/a/../../secret", "/a/../../secret", 404, "text/plain", "Not Found"},
        {"/sub/../index.html", "/sub/../index.html", 404, "text/plain", "Not Found"},
        {"/static/../../secret", "/static/../../secret", 404, "text/plain", "Not Found"},
        {"/./index.html", "/./index.html", 404, "text/plain", "Not Found"},
        {"/.hidden", "/.hidden", 404, "text/plain", "Not Found"},
        {"/link_out", "/link_out", 404, "text/plain", "Not Found"},
        {"/dir_out/secret", "/dir_out/secret", 404, "text/plain", "Not Found"},
        {"/sub\\..\\..\\secret", "/sub%5C..%5C..%5Csecret", 404, "text/plain", "Not Found"},
        {std::string("/index.html\0.png", 16), "/index.html%00.png", 404, "text/plain", "Not Found"},
        {"/index.html%00", "/index.html%2500", 404, "text/plain", "Not Found"},
        {"/" + directory.string() + "/secret", "/" + directory.string() + "/secret", 404, "text/plain",
         "Not Found"},
    };
    for (const auto& c : cases) {
        WSF_REQUEST req(
            {{"REQUEST_METHOD", "GET"}, {"PATH_INFO", c.path_info}, {"REQUEST_URI", c.request_uri}}, "");
        // The output is declared before the response that is built on it, so it is destroyed after
        // it.
        ewf::WSF_STRING_OUTPUT out;
        WSF_RESPONSE res(out);
        router.dispatch(req, res);
        // Failures are labelled with the raw URI because several rows share a decoded path.
        EXPECT_EQ(res.status_code(), c.status) << c.request_uri;
        EXPECT_EQ(res.header("Content-Type"), c.content_type) << c.request_uri;
        EXPECT_EQ(res.header("Content-Length"), std::to_string(c.body.size())) << c.request_uri;
        EXPECT_EQ(res.body(), c.body) << c.request_uri;
    }
}

TEST_F(WebFileSystemHandlerTest, MissingRootServesNothing) {
    // The relative name works because SetUp has entered the temporary directory. The handler below
    // is built only after the root is gone, so this covers construction as well as lookup.
    fs::remove_all("www");
    const ewf::WSF_FILE_SYSTEM_HANDLER files("www");
    EXPECT_EQ(files.resolve("/", "/"), std::nullopt);
    EXPECT_EQ(files.resolve("/secret", "/secret"), std::nullopt);
}

// Only the last extension counts, so a.tar.gz is judged by .gz and gets the generic type, as does
// README, which has no extension.
TEST(WebFileSystemContentTypeTest, FollowsExtensionCaseInsensitively) {
    const struct {
        const char* file;
        const char* type;
    } cases[] = {{"a.html", "text/html"},
                 {"a.css", "text/css"},
                 {"a.js", "application/javascript"},
                 {"a.json", "application/json"},
                 {"a.png", "image/png"},
                 {"a.JPG", "image/jpeg"},
                 {"a.svg", "image/svg+xml"},
                 {"a.txt", "text/plain"},
                 {"favicon.ico", "image/x-icon"},
                 {"a.tar.gz", "application/octet-stream"},
                 {"README", "application/octet-stream"}};
    for (const auto& c : cases)
        EXPECT_EQ(ewf::WSF_FILE_SYSTEM_HANDLER::content_type_for(c.file), c.type) << c.file;
}

}  // namespace
