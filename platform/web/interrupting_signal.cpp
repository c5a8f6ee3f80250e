/*
 * Installs the handler through sigaction with an empty mask and no SA_RESTART, so interrupted
 * calls are not resumed.
 */
#include "platform/web/interrupting_signal.hpp"

#include <csignal>

namespace ewf {

bool install_interrupting_signal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace ewf
