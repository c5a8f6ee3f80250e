/*
 * Puts the class name before each message, as in "(EWF_APP):text", and passes it to the process's
 * single output.
 */
#include "app/zem_logger.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

namespace {
LOG_OUTPUT*& installed_output() {
    static LOG_OUTPUT* output = nullptr;
    return output;
}
}  // namespace

ZEM_LOGGER ZEM_LOGGER::make_from_class(std::string class_name) { return ZEM_LOGGER(std::move(class_name)); }

void ZEM_LOGGER::set_output(LOG_OUTPUT* output) { installed_output() = output; }

void ZEM_LOGGER::write(log_priority priority, std::string_view message) {
    // An empty message breaks the contract even when no output is installed, because this comes
    // first.
    require(!message.empty(), "valid_msg");
    LOG_OUTPUT* output = installed_output();
    if (output == nullptr) return;
    std::string text = "(" + current_class_ + "):";
    text += message;
    output->write(priority, text);
}

}  // namespace ewf
