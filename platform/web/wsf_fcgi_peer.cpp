/*
 * Asks the kernel, without blocking or reading, whether the other end of a connection has closed
 * it.
 */
#include "platform/web/wsf_fcgi_peer.hpp"

#include <poll.h>
#include <sys/socket.h>

namespace ewf {

WSF_FCGI_PEER WSF_FCGI_PEER::of_listening_socket(int listening_socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool named = ::getsockname(listening_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // When getsockname fails the stricter TCP rule applies: an end of stream counts as gone.
    return WSF_FCGI_PEER(named && address.ss_family == AF_UNIX);
}

bool WSF_FCGI_PEER::is_waiting(int connection) const {
    // POLLHUP, POLLERR and POLLNVAL are reported whatever is asked for.
    pollfd watched{connection, static_cast<short>(local_ ? 0 : POLLRDHUP), 0};
    // No event yet, or a failed poll, counts as still waiting.
    if (::poll(&watched, 1, 0) <= 0) return true;
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) == 0;
}

}  // namespace ewf
