#include "platform/web/wsf_fcgi_read_deadline.hpp"

#include <unistd.h>

#include <csignal>

#include "platform/web/interrupting_signal.hpp"

namespace ewf {

namespace {
// Nothing to do: the signal is there to end the read it arrives in.
extern "C" void interrupt_read(int) {}

timespec as_timespec(std::chrono::milliseconds span) {
    return timespec{static_cast<time_t>(span.count() / 1000),
                    static_cast<long>(span.count() % 1000) * 1'000'000};
}
}  // namespace

WSF_FCGI_READ_DEADLINE::WSF_FCGI_READ_DEADLINE(std::chrono::milliseconds limit) : limit_(limit) {
    install_interrupting_signal(SIGALRM, &interrupt_read);
    // Aimed at this thread: in a process of several threads another one would take the signal.
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();
    created_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
}

WSF_FCGI_READ_DEADLINE::~WSF_FCGI_READ_DEADLINE() {
    if (created_) ::timer_delete(timer_);
}

void WSF_FCGI_READ_DEADLINE::start() {
    arm(limit_, repeat);
}

void WSF_FCGI_READ_DEADLINE::stop() {
    arm(std::chrono::milliseconds::zero(), std::chrono::milliseconds::zero());
}

void WSF_FCGI_READ_DEADLINE::arm(std::chrono::milliseconds first, std::chrono::milliseconds then) {
    if (!created_) return;
    const itimerspec setting{as_timespec(then), as_timespec(first)};
    ::timer_settime(timer_, 0, &setting, nullptr);
}

}  // namespace ewf
