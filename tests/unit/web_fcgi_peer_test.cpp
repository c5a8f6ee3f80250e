#include "platform/web/wsf_fcgi_peer.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace ewf {
namespace {

// A connected pair, [0] the service's end, [1] the web server's; and the listening socket it came
// from.
struct CONNECTION {
    int listening = -1;
    int sockets[2] = {-1, -1};

    ~CONNECTION() {
        for (int descriptor : {listening, sockets[0], sockets[1]})
            if (descriptor >= 0) ::close(descriptor);
    }
};

void connect_local(CONNECTION& connection) {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, connection.sockets), 0);
    connection.listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
}

void connect_tcp(CONNECTION& connection) {
    connection.listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(connection.listening, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(connection.listening, 1), 0);
    ASSERT_EQ(::getsockname(connection.listening, reinterpret_cast<sockaddr*>(&address), &length), 0);
    connection.sockets[1] = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(connection.sockets[1], reinterpret_cast<sockaddr*>(&address), length), 0);
    connection.sockets[0] = ::accept(connection.listening, nullptr, nullptr);
    ASSERT_GE(connection.sockets[0], 0);
}

enum class server_does { nothing, sends_a_record, half_closes, closes };

void act(CONNECTION& connection, server_does what) {
    switch (what) {
        case server_does::nothing:
            break;
        case server_does::sends_a_record:
            ASSERT_EQ(::write(connection.sockets[1], "x", 1), 1);
            break;
        case server_does::half_closes:
            ASSERT_EQ(::shutdown(connection.sockets[1], SHUT_WR), 0);
            break;
        case server_does::closes:
            ::close(connection.sockets[1]);
            connection.sockets[1] = -1;
            break;
    }
    // Loopback delivers at once; a moment more for the end of stream to be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A half-close is a client that has sent its whole request and reads the answer: it still waits
// where the two can be told apart (a Unix socket). On TCP an end of stream counts as gone.
TEST(WebFcgiPeerTest, TheServerHasGoneOnlyOnceItClosedTheConnection) {
    const struct {
        bool local;
        server_does what;
        bool waiting;
    } cases[] = {
        {true, server_does::nothing, true},       {true, server_does::sends_a_record, true},
        {true, server_does::half_closes, true},   {true, server_does::closes, false},
        {false, server_does::nothing, true},      {false, server_does::sends_a_record, true},
        {false, server_does::half_closes, false}, {false, server_does::closes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.local ? "unix " : "tcp ") + std::to_string(static_cast<int>(c.what)));
        CONNECTION connection;
        c.local ? connect_local(connection) : connect_tcp(connection);
        const WSF_FCGI_PEER peer = WSF_FCGI_PEER::of_listening_socket(connection.listening);
        EXPECT_EQ(peer.is_local(), c.local);
        act(connection, c.what);
        EXPECT_EQ(peer.is_waiting(connection.sockets[0]), c.waiting);
    }
}

}  // namespace
}  // namespace ewf
