#include "platform/web/wsf_fcgi_connections.hpp"

#include <fcgiapp.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/web/interrupting_signal.hpp"

namespace ewf {

namespace {

volatile std::sig_atomic_t shutdown_requested = 0;

// SIGTERM and SIGUSR1 ask the service to end once the request in hand is answered, as libfcgi's
// own accept loop does; they interrupt the wait for the next request.
extern "C" void request_shutdown(int) {
    shutdown_requested = 1;
}

// The wait returns when they come.
void install_shutdown_signals() {
    install_interrupting_signal(SIGTERM, &request_shutdown);
    install_interrupting_signal(SIGUSR1, &request_shutdown);
}

// "10 s" for whole seconds, "300 ms" otherwise.
std::string duration_text(std::chrono::milliseconds span) {
    if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
    return std::to_string(span.count()) + " ms";
}

}  // namespace

// libfcgi 2.4 reads a request on the connection a request object holds (`ipcFd`) and keeps it
// open after the answer when the server asked (`keepConnection`); the objects here are made with
// no listening socket, so libfcgi never accepts on its own and a failed read only closes.

WSF_FCGI_CONNECTIONS::WSF_FCGI_CONNECTIONS(int listen_socket, std::chrono::milliseconds limit,
                                           std::ostream& error)
    : listen_socket_(listen_socket), error_(error), deadline_(limit, error) {
    install_shutdown_signals();
    const int flags = ::fcntl(listen_socket_, F_GETFL);
    if (flags >= 0) ::fcntl(listen_socket_, F_SETFL, flags | O_NONBLOCK);
}

WSF_FCGI_CONNECTIONS::~WSF_FCGI_CONNECTIONS() {
    while (!open_.empty()) drop(0);
}

FCGX_Request* WSF_FCGI_CONNECTIONS::next() {
    for (;;) {
        if (shutdown_requested != 0) return nullptr;
        const waited outcome = wait(true, -1);
        if (outcome == waited::failed) return nullptr;
        if (outcome == waited::nothing) continue;
        if (ready_ < watched_.size()) {
            if (FCGX_Request* request = read_request(ready_ - 1)) return request;
            continue;
        }
        const short listening = watched_[0].revents;
        // The listening socket was shut down or is no socket: accepting fails.
        if ((listening & (POLLERR | POLLHUP | POLLNVAL)) != 0) return nullptr;
        if (open_.empty() || left_to_others_) {
            left_to_others_ = false;
            if (!accept_one()) return nullptr;
            continue;
        }
        // This process holds connections: the new one is left a moment to a process that holds
        // none (they take it at once), while this one waits on its own; then, when it is still
        // there, this one takes it.
        left_to_others_ = true;
        if (wait(false, grace_ms) == waited::something && ready_ < watched_.size()) {
            if (FCGX_Request* request = read_request(ready_ - 1)) return request;
        }
    }
}

WSF_FCGI_CONNECTIONS::waited WSF_FCGI_CONNECTIONS::wait(bool with_listening, int timeout_ms) {
    watched_.assign(1, pollfd{with_listening ? listen_socket_ : -1, POLLIN, 0});
    for (const auto& connection : open_) watched_.push_back(pollfd{connection->ipcFd, POLLIN, 0});
    const int count = ::poll(watched_.data(), watched_.size(), timeout_ms);
    if (count < 0) return errno == EINTR ? waited::nothing : waited::failed;
    if (count == 0) return waited::nothing;
    ready_ = 1;
    while (ready_ < watched_.size() && watched_[ready_].revents == 0) ++ready_;
    // Gone: taken by another process.
    if (with_listening && watched_[0].revents == 0) left_to_others_ = false;
    return waited::something;
}

FCGX_Request* WSF_FCGI_CONNECTIONS::read_request(std::size_t index) {
    FCGX_Request* request = open_[index].get();
    // Something came on this connection: its request is to arrive whole within the bound.
    deadline_.start();
    if (FCGX_Accept_r(request) >= 0) {
        // Now the most recently used.
        std::unique_ptr<FCGX_Request> used = std::move(open_[index]);
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
        open_.push_back(std::move(used));
        return request;
    }
    // Closed by the server, not FastCGI, or too slow: libfcgi has closed it.
    deadline_.stop();
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
    report_when_cut();
    return nullptr;
}

bool WSF_FCGI_CONNECTIONS::read_through(FCGX_Request& request) {
    deadline_.stop();
    // A read cut by the bound, or a connection closed amid the body, leaves the stream in error.
    if (FCGX_GetError(request.in) == 0) return true;
    drop(index_of(request));
    report_when_cut();
    return false;
}

void WSF_FCGI_CONNECTIONS::report_when_cut() const {
    if (!deadline_.ran_out()) return;
    error_ << "FastCGI connection closed: its request's records did not all arrive within "
           << duration_text(deadline_.limit()) << std::endl;
}

bool WSF_FCGI_CONNECTIONS::accept_one() {
    const int connection = ::accept4(listen_socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        if ((errno == EMFILE || errno == ENFILE) && !open_.empty()) {
            drop(0);
            return true;
        }
        // Another process took it, or it went away before it was accepted.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED ||
               errno == EPROTO;
    }
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // fails harmlessly on Unix sockets
    if (open_.size() >= most_open) drop(0);
    auto request = std::make_unique<FCGX_Request>();
    FCGX_InitRequest(request.get(), -1, 0);
    request->ipcFd = connection;
    request->keepConnection = 1;  // so that reading its first request does not close it first
    open_.push_back(std::move(request));
    return true;
}

void WSF_FCGI_CONNECTIONS::finish(FCGX_Request& request) {
    FCGX_Finish_r(&request);
    if (request.ipcFd >= 0) return;
    const std::size_t index = index_of(request);
    if (index < open_.size()) open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t WSF_FCGI_CONNECTIONS::index_of(const FCGX_Request& request) const {
    std::size_t index = 0;
    while (index < open_.size() && open_[index].get() != &request) ++index;
    return index;
}

void WSF_FCGI_CONNECTIONS::drop(std::size_t index) {
    if (index >= open_.size()) return;
    FCGX_Request& request = *open_[index];
    // Closed at once: libfcgi's orderly close would wait for the server to close first.
    request.detached = 1;
    FCGX_Free(&request, 1);
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace ewf
