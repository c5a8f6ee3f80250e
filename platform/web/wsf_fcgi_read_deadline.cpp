#include "platform/web/wsf_fcgi_read_deadline.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/web/interrupting_signal.hpp"

namespace ewf {

namespace {
// Set by the timer's signal, whose only other work is to end the read it arrives in. One reading
// thread per process, so one flag.
volatile std::sig_atomic_t deadline_signalled = 0;

extern "C" void interrupt_read(int) {
    deadline_signalled = 1;
}

timespec as_timespec(std::chrono::milliseconds span) {
    return timespec{static_cast<time_t>(span.count() / 1000),
                    static_cast<long>(span.count() % 1000) * 1'000'000};
}
}  // namespace

WSF_FCGI_READ_DEADLINE::WSF_FCGI_READ_DEADLINE(std::chrono::milliseconds limit, std::ostream& error)
    : limit_(limit), error_(error) {
    // Without the handler the timer's signal would end the process.
    if (!install_interrupting_signal(SIGALRM, &interrupt_read)) {
        report_not_set_up("sigaction (SIGALRM)", errno);
        return;
    }
    // Aimed at this thread: in a process of several threads another one would take the signal.
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();
    created_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    if (!created_) report_not_set_up("timer_create", errno);
}

WSF_FCGI_READ_DEADLINE::~WSF_FCGI_READ_DEADLINE() {
    if (created_) ::timer_delete(timer_);
}

void WSF_FCGI_READ_DEADLINE::start() {
    deadline_signalled = 0;
    arm(limit_, repeat);
}

void WSF_FCGI_READ_DEADLINE::stop() {
    arm(std::chrono::milliseconds::zero(), std::chrono::milliseconds::zero());
}

bool WSF_FCGI_READ_DEADLINE::ran_out() const {
    return created_ && deadline_signalled != 0;
}

void WSF_FCGI_READ_DEADLINE::arm(std::chrono::milliseconds first, std::chrono::milliseconds then) {
    if (!created_) return;
    const itimerspec setting{as_timespec(then), as_timespec(first)};
    ::timer_settime(timer_, 0, &setting, nullptr);
}

void WSF_FCGI_READ_DEADLINE::report_not_set_up(std::string_view step, int error_number) const {
    error_ << "FastCGI record deadline not set up: " << step
           << " failed: " << std::system_category().message(error_number)
           << "; requests are read without a time bound" << std::endl;
}

}  // namespace ewf
