#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/web/wsf_execution.hpp"
#include "platform/web/wsf_fcgi_connector.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace {

namespace fs = std::filesystem;
using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;

// ---- a minimal FastCGI client, enough to send one request and collect the answer ----------------

enum : std::uint8_t { begin_request = 1, end_request = 3, params = 4, stdin_record = 5, stdout_record = 6 };

std::string record(std::uint8_t type, const std::string& content) {
    std::string r;
    r += '\x01';
    r += static_cast<char>(type);
    r += '\x00';
    r += '\x01';  // request id 1
    r += static_cast<char>((content.size() >> 8) & 0xFF);
    r += static_cast<char>(content.size() & 0xFF);
    r += '\x00';  // no padding
    r += '\x00';
    return r + content;
}

std::string length_prefix(std::size_t length) {
    if (length < 128) return std::string(1, static_cast<char>(length));
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(((length >> 24) & 0x7F) | 0x80);
    bytes[1] = static_cast<char>((length >> 16) & 0xFF);
    bytes[2] = static_cast<char>((length >> 8) & 0xFF);
    bytes[3] = static_cast<char>(length & 0xFF);
    return bytes;
}

std::string request_bytes(const std::vector<std::pair<std::string, std::string>>& parameters,
                          const std::string& body) {
    std::string pairs;
    for (const auto& [name, value] : parameters)
        pairs += length_prefix(name.size()) + length_prefix(value.size()) + name + value;
    std::string bytes = record(begin_request, std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8));
    bytes += record(params, pairs) + record(params, "");
    // A record holds at most 65535 bytes.
    for (std::size_t at = 0; at < body.size(); at += 32768)
        bytes += record(stdin_record, body.substr(at, 32768));
    return bytes + record(stdin_record, "");
}

// Sends the request and returns the STDOUT content up to END_REQUEST.
std::string send_request(const std::string& socket_path, const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    // A broken connector fails the test instead of hanging it.
    const timeval limit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("connect failed");
    }
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        throw std::runtime_error("write failed");
    }
    std::string received;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        received.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    std::string out;
    std::size_t at = 0;
    while (at + 8 <= received.size()) {
        const auto type = static_cast<std::uint8_t>(received[at + 1]);
        const std::size_t length =
            (static_cast<std::uint8_t>(received[at + 4]) << 8) | static_cast<std::uint8_t>(received[at + 5]);
        const std::size_t padding = static_cast<std::uint8_t>(received[at + 6]);
        if (type == stdout_record) out += received.substr(at + 8, length);
        if (type == end_request) return out;
        at += 8 + length + padding;
    }
    throw std::runtime_error("no end of request");
}

// Echoes what the connector built from the FastCGI request; fails on demand.
class ECHO_EXECUTION : public ewf::WSF_EXECUTION {
  public:
    using WSF_EXECUTION::WSF_EXECUTION;
    void execute() override {
        const WSF_REQUEST& q = request();
        if (q.path_info() == "/fail") throw std::runtime_error("failed <here>");
        response().add_header_line("Content-Type", "text/plain");
        response().put_string(q.request_method() + " " + q.path_info() + " " +
                              q.header("X-Token").value_or("-") + " " + std::to_string(q.content_length()) +
                              " " + q.body());
    }
};

TEST(WebFcgiConnectorTest, ServesRequestsOneAfterAnotherUntilAcceptFails) {
    std::string directory_pattern = (fs::temp_directory_path() / "web_fcgi_XXXXXX").string();
    ASSERT_NE(mkdtemp(directory_pattern.data()), nullptr);
    const fs::path directory = directory_pattern;
    const std::string socket_path = (directory / "s").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    std::ostringstream errors;
    ewf::WSF_SERVICE_LOOP loop(errors);
    std::thread server([&] {
        ewf::WSF_FCGI_CONNECTOR(listener).run(
            [](WSF_REQUEST& q, WSF_RESPONSE& s) { return std::make_unique<ECHO_EXECUTION>(q, s); }, loop);
    });

    const std::string body = "{\"name\":\"Zähler\"}" + std::string(70000, ' ');  // several records
    const std::string token(300, 't');                                           // long length form
    std::string answered, rescued;
    try {
        answered = send_request(socket_path, request_bytes({{"REQUEST_METHOD", "POST"},
                                                            {"PATH_INFO", "/meter/5"},
                                                            {"CONTENT_LENGTH", std::to_string(body.size())},
                                                            {"HTTP_X_TOKEN", token},
                                                            {"EMPTY", ""}},
                                                           body));
        rescued =
            send_request(socket_path, request_bytes({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/fail"}}, ""));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    // Wakes the blocked accept with an error, which ends run().
    shutdown(listener, SHUT_RDWR);
    server.join();
    close(listener);
    fs::remove_all(directory);

    EXPECT_EQ(answered, "Status: 200 OK\r\nContent-Type: text/plain\r\n\r\nPOST /meter/5 " + token + " " +
                            std::to_string(body.size()) + " " + body);
    EXPECT_EQ(rescued,
              "Status: 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 30\r\n\r\n"
              "<pre>failed &lt;here&gt;</pre>");
    EXPECT_EQ(errors.str(), "Request GET  failed, answered 500:\nfailed <here>\n");
}

}  // namespace
