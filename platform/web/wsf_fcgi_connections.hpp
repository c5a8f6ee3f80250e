#pragma once
// The FastCGI connections of the process: the listening socket the web server hands over, and
// the connections the server keeps open between requests (fastcgi_keep_conn). The next request
// is taken from whichever of them has one first. Waiting on one kept connection alone would let
// an idle connection hold the process while a request waits on another one, until the server
// drops the idle connection (a minute later, or after its thousandth request).
#include <cstddef>
#include <memory>
#include <vector>

struct FCGX_Request;  // from fcgiapp.h, kept out of this header

namespace ewf {

class WSF_FCGI_CONNECTIONS {
  public:
    // Makes `listen_socket` non-blocking: several processes may share it, and one that loses the
    // race for a new connection goes back to waiting instead of blocking in accept.
    explicit WSF_FCGI_CONNECTIONS(int listen_socket);
    ~WSF_FCGI_CONNECTIONS();
    WSF_FCGI_CONNECTIONS(const WSF_FCGI_CONNECTIONS&) = delete;
    WSF_FCGI_CONNECTIONS& operator=(const WSF_FCGI_CONNECTIONS&) = delete;

    // The next request, its parameters read; null when accepting fails or SIGTERM or SIGUSR1
    // came (the service then ends).
    FCGX_Request* next();
    // After the answer: the connection stays open when the server asked to keep it.
    void finish(FCGX_Request& request);

    // Open connections beyond this many are closed, the longest idle first.
    static constexpr std::size_t most_open = 64;

  private:
    // Reads a request from the connection of `index`; null, and the connection dropped, when
    // that fails.
    FCGX_Request* read_request(std::size_t index);
    // Accepts a new connection; false when accepting fails for good.
    bool accept_one();
    void drop(std::size_t index, bool idle);

    int listen_socket_;
    // Oldest use first.
    std::vector<std::unique_ptr<FCGX_Request>> open_;
};

}  // namespace ewf
