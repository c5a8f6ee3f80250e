#pragma once
// A bound on the time one request's records take to arrive. libfcgi reads a request with blocking
// reads; a client that sends half a record would hold the process in them without end. While the
// bound runs out, a timer signal of the reading thread interrupts each such read (libfcgi takes the
// interrupted read as a broken connection), again every `repeat` until stopped, so that a read
// entered just after a signal is cut too. When the signal or the timer cannot be set up, the error
// stream says so once and requests are read without the bound.
#include <chrono>
#include <ctime>
#include <ostream>
#include <string_view>

namespace ewf {

class WSF_FCGI_READ_DEADLINE {
  public:
    static constexpr std::chrono::milliseconds repeat{50};

    WSF_FCGI_READ_DEADLINE(std::chrono::milliseconds limit, std::ostream& error);
    ~WSF_FCGI_READ_DEADLINE();
    WSF_FCGI_READ_DEADLINE(const WSF_FCGI_READ_DEADLINE&) = delete;
    WSF_FCGI_READ_DEADLINE& operator=(const WSF_FCGI_READ_DEADLINE&) = delete;

    // Reads of the calling thread from now on are interrupted once `limit` has passed.
    void start();
    // Reads are left alone again.
    void stop();
    // Whether the bound ran out since the last start: libfcgi closes a connection alike whether
    // the client closed it or the bound cut a read, and only this tells them apart.
    bool ran_out() const;
    std::chrono::milliseconds limit() const { return limit_; }

  private:
    void arm(std::chrono::milliseconds first, std::chrono::milliseconds then);
    // The error stream's line for a set-up step that failed with `error_number`.
    void report_not_set_up(std::string_view step, int error_number) const;

    std::chrono::milliseconds limit_;
    std::ostream& error_;
    timer_t timer_{};
    bool created_ = false;
};

}  // namespace ewf
