#pragma once
// Serves FastCGI requests one at a time, on the listening socket the web server hands over and
// the connections it keeps open.
#include <chrono>
#include <iostream>
#include <ostream>

#include "platform/web/wsf_fcgi_connections.hpp"
#include "platform/web/wsf_service_loop.hpp"

namespace ewf {

class WSF_FCGI_CONNECTOR {
  public:
    // fd 0 is where spawn-fcgi and lighttpd put the listening socket. `read_limit`: how long a
    // request's records may take to arrive (see WSF_FCGI_CONNECTIONS). `error` gets what the
    // connections tell the operator: a bound that cannot be set up, a connection it closes.
    explicit WSF_FCGI_CONNECTOR(int listen_socket = 0,
                                std::chrono::milliseconds read_limit = WSF_FCGI_CONNECTIONS::read_limit,
                                std::ostream& error = std::cerr)
        : listen_socket_(listen_socket), read_limit_(read_limit), error_(error) {}

    // Accepts and serves requests until accepting fails, then returns.
    void run(const WSF_SERVICE_LOOP::execution_factory& factory, WSF_SERVICE_LOOP& loop) const;
    void run(const WSF_SERVICE_LOOP::execution_factory& factory) const;

  private:
    int listen_socket_;
    std::chrono::milliseconds read_limit_;
    std::ostream& error_;
};

}  // namespace ewf
