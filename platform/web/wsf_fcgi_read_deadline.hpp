#pragma once
// A bound on the time one request's records take to arrive. libfcgi reads a request with blocking
// reads; a client that sends half a record would hold the process in them without end. While the
// bound runs out, a timer signal of the reading thread interrupts each such read (libfcgi takes the
// interrupted read as a broken connection), again every `repeat` until stopped, so that a read
// entered just after a signal is cut too.
#include <chrono>
#include <ctime>

namespace ewf {

class WSF_FCGI_READ_DEADLINE {
  public:
    static constexpr std::chrono::milliseconds repeat{50};

    explicit WSF_FCGI_READ_DEADLINE(std::chrono::milliseconds limit);
    ~WSF_FCGI_READ_DEADLINE();
    WSF_FCGI_READ_DEADLINE(const WSF_FCGI_READ_DEADLINE&) = delete;
    WSF_FCGI_READ_DEADLINE& operator=(const WSF_FCGI_READ_DEADLINE&) = delete;

    // Reads of the calling thread from now on are interrupted once `limit` has passed.
    void start();
    // Reads are left alone again.
    void stop();

  private:
    void arm(std::chrono::milliseconds first, std::chrono::milliseconds then);

    std::chrono::milliseconds limit_;
    timer_t timer_{};
    bool created_ = false;
};

}  // namespace ewf
