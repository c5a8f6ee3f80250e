#pragma once
// The FastCGI connections of the process: the listening socket the web server hands over, and
// the connections the server keeps open between requests (fastcgi_keep_conn). The next request
// is taken from whichever of them has one first. Waiting on one kept connection alone would let
// an idle connection hold the process while a request waits on another one, until the server
// drops the idle connection (a minute later, or after its thousandth request). A request whose
// records do not all arrive within `read_limit` of its first bytes is not served: its connection is
// closed, so a client that sends half a record holds the process no longer than that, and the error
// stream gets one line for it. Connections idle between requests are not bound by it.
#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include <poll.h>

#include "platform/web/wsf_fcgi_read_deadline.hpp"

struct FCGX_Request;  // from fcgiapp.h, kept out of this header

namespace ewf {

class WSF_FCGI_CONNECTIONS {
  public:
    // Makes `listen_socket` non-blocking: several processes may share it, and one that loses the
    // race for a new connection goes back to waiting instead of blocking in accept.
    static constexpr std::chrono::milliseconds read_limit{10'000};

    WSF_FCGI_CONNECTIONS(int listen_socket, std::chrono::milliseconds limit, std::ostream& error);
    ~WSF_FCGI_CONNECTIONS();
    WSF_FCGI_CONNECTIONS(const WSF_FCGI_CONNECTIONS&) = delete;
    WSF_FCGI_CONNECTIONS& operator=(const WSF_FCGI_CONNECTIONS&) = delete;

    // The next request, its parameters read; null when accepting fails or SIGTERM or SIGUSR1
    // came (the service then ends). The time bound of its reading runs on until `read_through`.
    FCGX_Request* next();
    // After reading the body (or leaving it unread): ends the time bound of the request's reading.
    // False when its records broke off or did not arrive within the bound: then its connection is
    // closed, and the request must not be served.
    bool read_through(FCGX_Request& request);
    // After the answer: the connection stays open when the server asked to keep it.
    void finish(FCGX_Request& request);

    // Open connections beyond this many are closed, the longest idle first.
    static constexpr std::size_t most_open = 64;
    // How long a process that holds connections leaves a new one to the others.
    static constexpr int grace_ms = 5;

  private:
    enum class waited { nothing, something, failed };
    // Waits for the connections (and the listening socket when asked) at most `timeout_ms`
    // (-1: no limit; a signal ends the wait with nothing). After something, watched_ holds what
    // came, and ready_ the first connection with something to read (watched_.size() when none).
    waited wait(bool with_listening, int timeout_ms);
    // Reads a request from the connection of `index`; null, and the connection dropped, when
    // that fails.
    FCGX_Request* read_request(std::size_t index);
    // Accepts a new connection; false when accepting fails for good.
    bool accept_one();
    // Closes a connection at once.
    void drop(std::size_t index);
    // The index of `request` in open_; open_.size() when it is not there.
    std::size_t index_of(const FCGX_Request& request) const;
    // After a request's connection was closed unserved: the line for it when the bound cut it.
    void report_when_cut() const;

    int listen_socket_;
    std::ostream& error_;
    // Oldest use first.
    std::vector<std::unique_ptr<FCGX_Request>> open_;
    std::vector<pollfd> watched_;
    std::size_t ready_ = 0;
    // A new connection was seen and left to the other processes for a moment.
    bool left_to_others_ = false;
    WSF_FCGI_READ_DEADLINE deadline_;
};

}  // namespace ewf
