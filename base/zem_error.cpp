/*
 * Stores an error's message, logs it at once and renders the error as text or JSON.
 */
#include "base/zem_error.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void ZEM_ERROR::set_message(std::string message) {
    message_ = std::move(message);
    // Must follow the assignment, since out() reads message_.
    logger().write_error("Error created:" + out());
}

std::string ZEM_ERROR::out() const {
    std::string text = type() + ":" + message_;
    ensure(!text.empty(), "out_not_void");
    return text;
}

JSON_VALUE ZEM_ERROR::to_json() const {
    JSON_VALUE object = JSON_VALUE::object();
    object.put("Message", JSON_VALUE::string(message_));
    object.put("Type", JSON_VALUE::string(type()));
    return object;
}

}  // namespace ewf
