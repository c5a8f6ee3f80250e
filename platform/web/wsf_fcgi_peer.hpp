#pragma once
// Whether the web server still waits on a request's connection. It has gone once it closed the
// connection: it gave up waiting (a timeout), or its own client went away. A half-close is not a
// close: a FastCGI client may shut down its writing side once its request is sent and still read
// the answer.
//  - On a Unix socket the two differ: a close shows as a hang-up (or an error), a half-close
//    does not.
//  - On TCP they look the same until a write fails: an end of stream (FIN) counts as gone. Web
//    servers that speak FastCGI close their connections; they do not half-close them.
namespace ewf {

class WSF_FCGI_PEER {
  public:
    // For the connections accepted on `listening_socket` (its address family tells the kind).
    static WSF_FCGI_PEER of_listening_socket(int listening_socket);
    explicit WSF_FCGI_PEER(bool local) : local_(local) {}

    bool is_local() const { return local_; }
    // One poll of `connection`, which is not read.
    bool is_waiting(int connection) const;

  private:
    bool local_;
};

}  // namespace ewf
