#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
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
#include "platform/web/wsf_service_loop.hpp"
#include "support/fastcgi_client.hpp"

namespace {

namespace fs = std::filesystem;
using ewf::WSF_REQUEST;
using ewf::WSF_RESPONSE;

// Record types of the answers a kept connection reads up to END_REQUEST.
enum : std::uint8_t { end_request = 3, stdout_record = 6 };

// A connection to the application, as a web server makes it.
class FCGI_CLIENT {
  public:
    explicit FCGI_CLIENT(const std::string& socket_path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        // A broken connector fails the test instead of hanging it.
        const timeval limit{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            throw std::runtime_error("connect failed");
        }
    }
    ~FCGI_CLIENT() { close(fd_); }
    FCGI_CLIENT(const FCGI_CLIENT&) = delete;
    FCGI_CLIENT& operator=(const FCGI_CLIENT&) = delete;

    void send(const std::string& bytes) {
        if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write failed");
    }

    // Sends the request and returns the STDOUT content up to END_REQUEST.
    std::string answer(const std::string& bytes) {
        send(bytes);
        std::string out;
        for (;;) {
            const std::string header = read_exactly(8);
            const auto type = static_cast<std::uint8_t>(header[1]);
            const std::size_t length =
                (static_cast<std::uint8_t>(header[4]) << 8) | static_cast<std::uint8_t>(header[5]);
            const std::string content = read_exactly(length + static_cast<std::uint8_t>(header[6]));
            if (type == stdout_record) out += content.substr(0, length);
            if (type == end_request) return out;
        }
    }

    // Whether the application closes the connection without writing anything (before the receive
    // limit).
    bool closed_unanswered() {
        char byte;
        return read(fd_, &byte, 1) == 0;
    }

  private:
    std::string read_exactly(std::size_t count) {
        std::string bytes;
        char buffer[4096];
        while (bytes.size() < count) {
            const ssize_t got = read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (got <= 0) throw std::runtime_error("no end of request");
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    int fd_;
};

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

// The connector serving ECHO_EXECUTION on a Unix socket of its own, on a thread; ended by shutting
// the listening socket down, which makes accepting fail.
class WebFcgiConnectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string directory_pattern = (fs::temp_directory_path() / "web_fcgi_XXXXXX").string();
        ASSERT_NE(mkdtemp(directory_pattern.data()), nullptr);
        directory_ = directory_pattern;
        socket_path_ = (directory_ / "s").string();
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path_.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener_, 4), 0);
        server_ = std::thread([this] {
            ewf::WSF_FCGI_CONNECTOR(listener_, read_limit_, errors_)
                .run(
                    [this](WSF_REQUEST& q, WSF_RESPONSE& s) {
                        ++served_;
                        return std::make_unique<ECHO_EXECUTION>(q, s);
                    },
                    loop_);
        });
    }
    void TearDown() override {
        stop();
        close(listener_);
        fs::remove_all(directory_);
    }
    void stop() {
        if (!server_.joinable()) return;
        shutdown(listener_, SHUT_RDWR);
        server_.join();
    }

    static std::string get(const std::string& path, bool keep) {
        return ewf::test::fastcgi_request_records({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", path}}, "", keep);
    }
    static std::string echoed(const std::string& path) {
        return "Status: 200 OK\r\nContent-Type: text/plain\r\n\r\nGET " + path + " - 0 ";
    }

    std::string send(const std::map<std::string, std::string>& parameters, const std::string& body) {
        try {
            return ewf::test::fastcgi_output(socket_path_, parameters, body);
        } catch (const std::exception& failure) {
            ADD_FAILURE() << failure.what();
            return "";
        }
    }

    std::chrono::milliseconds read_limit_ = ewf::WSF_FCGI_CONNECTIONS::read_limit;
    std::atomic<int> served_ = 0;
    fs::path directory_;
    std::string socket_path_;
    int listener_ = -1;
    std::ostringstream errors_;
    ewf::WSF_SERVICE_LOOP loop_{errors_};
    std::thread server_;
};

TEST_F(WebFcgiConnectorTest, ServesRequestsOneAfterAnotherUntilAcceptFails) {
    const std::string body = "{\"name\":\"Zähler\"}" + std::string(70000, ' ');  // several records
    const std::string token(300, 't');                                           // long length form
    const std::string answered = send({{"REQUEST_METHOD", "POST"},
                                       {"PATH_INFO", "/meter/5"},
                                       {"CONTENT_LENGTH", std::to_string(body.size())},
                                       {"HTTP_X_TOKEN", token},
                                       {"EMPTY", ""}},
                                      body);
    const std::string rescued = send({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/fail"}}, "");
    stop();

    EXPECT_EQ(answered, "Status: 200 OK\r\nContent-Type: text/plain\r\n\r\nPOST /meter/5 " + token + " " +
                            std::to_string(body.size()) + " " + body);
    EXPECT_EQ(rescued,
              "Status: 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 30\r\n\r\n"
              "<pre>failed &lt;here&gt;</pre>");
    EXPECT_EQ(errors_.str(), "Request GET  failed, answered 500:\nfailed <here>\n");
}

TEST_F(WebFcgiConnectorTest, AKeptConnectionThatIsIdleNeverKeepsAnotherOneWaiting) {
    try {
        FCGI_CLIENT kept(socket_path_);
        EXPECT_EQ(kept.answer(get("/first", true)), echoed("/first"));
        // The first connection stays open and idle, as a web server keeps it; a second one is
        // answered all the same.
        FCGI_CLIENT other(socket_path_);
        EXPECT_EQ(other.answer(get("/second", true)), echoed("/second"));
        EXPECT_EQ(kept.answer(get("/third", true)), echoed("/third"));
        EXPECT_EQ(other.answer(get("/fourth", true)), echoed("/fourth"));
        EXPECT_EQ(send({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/fifth"}}, ""), echoed("/fifth"));
        EXPECT_EQ(kept.answer(get("/sixth", true)), echoed("/sixth"));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    stop();
    EXPECT_EQ(errors_.str(), "");
}

// A body over the bound is refused with 413 before the request runs, whether its length is
// announced (then it is not read) or only found while reading; the next request is served.
TEST_F(WebFcgiConnectorTest, BodiesOverTheBoundAreRefusedAndServingGoesOn) {
    const std::size_t bound = WSF_REQUEST::max_body_size;
    const std::string announced = send({{"REQUEST_METHOD", "POST"},
                                        {"REQUEST_URI", "/meter"},
                                        {"CONTENT_LENGTH", std::to_string(bound + 1)}},
                                       "{}");
    const std::string sent_more =
        send({{"REQUEST_METHOD", "POST"}, {"REQUEST_URI", "/meter"}, {"CONTENT_LENGTH", "2"}},
             std::string(bound + 1, 'x'));
    const std::string at_bound =
        send({{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/meter"}}, std::string(bound, 'y'));
    const std::string refusal = "Request body too large: the limit is 16777216 bytes";
    for (const std::string& answer : {announced, sent_more}) {
        EXPECT_EQ(
            answer.rfind("Status: 413 Payload Too Large\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(refusal.size()) + "\r\nDate: ",
                         0),
            0u)
            << answer.substr(0, 200);
        EXPECT_TRUE(answer.ends_with("\r\n\r\n" + refusal)) << answer.substr(0, 200);
    }
    EXPECT_EQ(at_bound.rfind("Status: 200 OK\r\n", 0), 0u) << at_bound.substr(0, 200);
    EXPECT_EQ(
        at_bound.size(),
        std::string("Status: 200 OK\r\nContent-Type: text/plain\r\n\r\nPOST /meter - 0 ").size() + bound);
    EXPECT_EQ(errors_.str(),
              "Request POST /meter refused with 413: its body is over 16777216 bytes\n"
              "Request POST /meter refused with 413: its body is over 16777216 bytes\n");
}

// The same connector with a short bound on the time a request's records take to arrive.
class WebFcgiReadLimitTest : public WebFcgiConnectorTest {
  protected:
    WebFcgiReadLimitTest() { read_limit_ = std::chrono::milliseconds(300); }

    static std::string post_records(const std::string& body) {
        return ewf::test::fastcgi_request_records({{"REQUEST_METHOD", "POST"},
                                                   {"PATH_INFO", "/meter"},
                                                   {"CONTENT_LENGTH", std::to_string(body.size())}},
                                                  body);
    }
};

// Requests whose records stop short, at any point, are closed unanswered and never run, each with
// one line on the error stream, and the process goes on serving; an idle kept connection is not
// bound, and whole requests write no line.
TEST_F(WebFcgiReadLimitTest, RequestsThatStopShortAreClosedUnservedAndServingGoesOn) {
    const std::string whole = post_records("{\"name\":\"x\"}");
    const std::size_t stdin_start = whole.find("{\"name\"") - 8;
    struct row {
        const char* what;
        std::string sent;
    };
    const row rows[] = {
        {"half a record header", whole.substr(0, 5)},
        {"half the begin record", whole.substr(0, 12)},
        {"parameters without their end", whole.substr(0, 30)},
        {"parameters ended, no body", whole.substr(0, stdin_start)},
        {"half the body", whole.substr(0, stdin_start + 12)},
        {"the body without its end record", whole.substr(0, whole.size() - 8)},
    };
    try {
        FCGI_CLIENT kept(socket_path_);
        EXPECT_EQ(kept.answer(get("/first", true)), echoed("/first"));
        for (const row& r : rows) {
            // One connection more than the process could wait on at once, then a whole request.
            FCGI_CLIENT first(socket_path_);
            FCGI_CLIENT second(socket_path_);
            first.send(r.sent);
            second.send(r.sent);
            EXPECT_EQ(send({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/whole"}}, ""), echoed("/whole"))
                << r.what;
            EXPECT_TRUE(first.closed_unanswered()) << r.what;
            EXPECT_TRUE(second.closed_unanswered()) << r.what;
        }
        // Idle longer than the bound, the kept connection still serves.
        std::this_thread::sleep_for(read_limit_ * 2);
        EXPECT_EQ(kept.answer(get("/again", true)), echoed("/again"));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    stop();
    EXPECT_EQ(served_, 1 + static_cast<int>(std::size(rows)) + 1);
    std::string lines;
    for (std::size_t closed = 0; closed < 2 * std::size(rows); ++closed)
        lines += "FastCGI connection closed: its request's records did not all arrive within 300 ms\n";
    EXPECT_EQ(errors_.str(), lines);
}

// A client that closes amid the body: the part that came is not served, and the error stream does
// not blame the time bound (libfcgi reports both closes alike).
TEST_F(WebFcgiConnectorTest, ABodyCutShortIsNotServed) {
    const std::string whole = ewf::test::fastcgi_request_records(
        {{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/meter"}, {"CONTENT_LENGTH", "100"}},
        std::string(100, 'b'));
    try {
        {
            FCGI_CLIENT cut(socket_path_);
            cut.send(whole.substr(0, whole.size() - 60));
        }
        EXPECT_EQ(send({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/whole"}}, ""), echoed("/whole"));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    stop();
    EXPECT_EQ(served_, 1);
    EXPECT_EQ(errors_.str(), "");
}

// No pending signal may be queued while the connector starts, so its timer cannot be made: the
// error stream says so once, and requests are served without the bound.
class WebFcgiDeadlineUnavailableTest : public WebFcgiConnectorTest {
  protected:
    WebFcgiDeadlineUnavailableTest() {
        getrlimit(RLIMIT_SIGPENDING, &signals_);
        rlimit none = signals_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_SIGPENDING, &none);
    }
    ~WebFcgiDeadlineUnavailableTest() override { restore(); }
    void restore() { setrlimit(RLIMIT_SIGPENDING, &signals_); }

    rlimit signals_{};
};

TEST_F(WebFcgiDeadlineUnavailableTest, ABoundThatCannotBeSetUpIsReportedOnceAndServingGoesOn) {
    try {
        FCGI_CLIENT kept(socket_path_);
        EXPECT_EQ(kept.answer(get("/first", true)), echoed("/first"));
        restore();  // the connector has started
        EXPECT_EQ(kept.answer(get("/second", true)), echoed("/second"));
        EXPECT_EQ(send({{"REQUEST_METHOD", "GET"}, {"PATH_INFO", "/third"}}, ""), echoed("/third"));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    stop();
    EXPECT_EQ(served_, 3);
    EXPECT_EQ(errors_.str(),
              "FastCGI record deadline not set up: timer_create failed: Resource temporarily unavailable; "
              "requests are read without a time bound\n");
}

TEST(WebRequestBoundTest, ContentLengthOverTheBoundIsAnnounced) {
    const std::pair<const char*, bool> rows[] = {
        {"", false},
        {"0", false},
        {"16777216", false},
        {"16777217", true},
        {"99999999999999999999999999", true},
        {"12a", false},
        {"-1", false},
        {" 20000000", false},
        {"20000000 ", false},
    };
    for (const auto& [text, over] : rows)
        EXPECT_EQ(WSF_REQUEST::announces_body_over_bound(text), over) << text;
}

}  // namespace
