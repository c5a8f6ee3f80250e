#pragma once
namespace ewf {

// Installs `handler` for `signal` without restart: a blocking call (poll, read) that the signal
// arrives in returns with EINTR instead of going on.
void install_interrupting_signal(int signal, void (*handler)(int));

}  // namespace ewf
