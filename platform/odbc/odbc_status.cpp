/*
 * Keeps the result of an operation: an error replaces the one before it, while warnings add up
 * until the reset. Neither touches the other, so a failed operation can still carry warnings.
 */
#include "platform/odbc/odbc_status.hpp"

#include <utility>

namespace ewf {

void ODBC_STATUS::reset() {
    ok_ = true;
    error_code_ = -1;
    error_message_.clear();
    warning_message_.clear();
}

void ODBC_STATUS::set_error(int code, std::string message) {
    ok_ = false;
    error_code_ = code;
    error_message_ = std::move(message);
}

void ODBC_STATUS::add_warning(const std::string& message) {
    if (message.empty()) return;
    if (!warning_message_.empty()) warning_message_ += '\n';
    warning_message_ += message;
}

}  // namespace ewf
