#include "base/fallible.hpp"

#include "base/zem_util.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

void FALLIBLE::check_never_both_attached() const {
    invariant(ZEM_UTIL::never_both(last_error_ != nullptr, last_success_message_.has_value()),
              "never_both_attached");
}

void FALLIBLE::set_last_error(ZEM_ERROR_REF error) {
    check(error != nullptr, "attached an_error");
    last_error_ = std::move(error);
    last_success_message_.reset();
    logger().write_error("set_last_error-> Error setted:" + last_error_->message());
    ensure(!last_success_message_, "attached an_error implies last_success_message = Void");
    ensure(has_error(), "has_error");
    check_never_both_attached();
}

void FALLIBLE::assign_last_error(ZEM_ERROR_REF error) {
    last_error_ = std::move(error);
    last_success_message_.reset();
    check_never_both_attached();
}

void FALLIBLE::set_last_error_from_fallible(const FALLIBLE& other) {
    require(other.last_error_ != nullptr, "attached o");
    last_error_ = other.last_error_;
    last_success_message_.reset();
    ensure(!last_success_message_, "attached o.last_error implies last_success_message = Void");
    check_never_both_attached();
}

void FALLIBLE::set_last_success_message(std::optional<std::string> message) {
    last_success_message_ = std::move(message);
    last_error_.reset();
    ensure(!last_success_message_ || !last_error_, "attached a_msg implies last_error = Void");
    check_never_both_attached();
}

void FALLIBLE::set_last_success_message_from_fallible(const FALLIBLE& other) {
    require(other.last_success_message_.has_value(), "attached o");
    set_last_success_message(other.last_success_message_);
    ensure(!last_error_, "attached o.last_success_message implies last_error = Void");
}

void FALLIBLE::wipe_last_error() {
    last_error_.reset();
    ensure(!last_error_, "last_error = Void");
}

void FALLIBLE::wipe_last_success_message() {
    last_success_message_.reset();
    ensure(!last_success_message_, "last_success_message = Void");
}

std::string FALLIBLE::out() const {
    std::string text = "Fallible, error_status:";
    text += has_error() ? "True" : "False";
    if (last_error_) text += last_error_->out();
    if (last_success_message_) text += *last_success_message_;
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
