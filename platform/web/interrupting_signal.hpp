#pragma once
namespace ewf {

// Installs `handler` for `signal` without restart: a blocking call (poll, read) that the signal
// arrives in returns with EINTR instead of going on. False, with errno set, when it cannot.
bool install_interrupting_signal(int signal, void (*handler)(int));

}  // namespace ewf
