#include "platform/web/interrupting_signal.hpp"

#include <csignal>

namespace ewf {

void install_interrupting_signal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace ewf
