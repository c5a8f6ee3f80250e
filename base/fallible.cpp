/*
 * Keeps an object's last error or success message in one heap record that is created on the first
 * write. Reads on an object without a record fall back to shared empty values and allocate
 * nothing. The setters store one side, clear the other and then check that both are never present;
 * gathered warnings stay as they are.
 */
#include "base/fallible.hpp"

#include "base/zem_util.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

// Returned by reference, so the empty value must be a static that outlives the call; the same
// holds for the two functions below.
const std::vector<std::string>& FALLIBLE::no_warnings() {
    static const std::vector<std::string> none;
    return none;
}

const ZEM_ERROR_REF& FALLIBLE::no_error() {
    static const ZEM_ERROR_REF none;
    return none;
}

const std::optional<std::string>& FALLIBLE::no_message() {
    static const std::optional<std::string> none;
    return none;
}

// The non-const warnings() also comes through here, so asking for it creates the record even if
// nothing is added.
FALLIBLE::OUTCOME& FALLIBLE::outcome() {
    if (!outcome_) outcome_ = std::make_unique<OUTCOME>();
    return *outcome_;
}

void FALLIBLE::check_never_both_attached() const {
    invariant(ZEM_UTIL::never_both(last_error() != nullptr, last_success_message().has_value()),
              "never_both_attached");
}

void FALLIBLE::set_last_error(ZEM_ERROR_REF error) {
    check(error != nullptr, "attached an_error");
    outcome().last_error = std::move(error);
    outcome().last_success_message.reset();
    // Reads the message back through last_error() because `error` was moved from two lines above.
    logger().write_error("set_last_error-> Error setted:" + last_error()->message());
    ensure(!last_success_message(), "attached an_error implies last_success_message = Void");
    ensure(has_error(), "has_error");
    check_never_both_attached();
}

// Null is accepted here, unlike in set_last_error, and leaves neither error nor message.
void FALLIBLE::assign_last_error(ZEM_ERROR_REF error) {
    outcome().last_error = std::move(error);
    outcome().last_success_message.reset();
    check_never_both_attached();
}

void FALLIBLE::set_last_error_from_fallible(const FALLIBLE& other) {
    require(other.last_error() != nullptr, "attached o");
    // Copies the shared pointer, so both objects refer to the same immutable error.
    outcome().last_error = other.last_error();
    outcome().last_success_message.reset();
    ensure(!last_success_message(), "attached o.last_error implies last_success_message = Void");
    check_never_both_attached();
}

void FALLIBLE::set_last_success_message(std::optional<std::string> message) {
    outcome().last_success_message = std::move(message);
    // The error goes even when `message` is empty, so passing none clears both sides.
    outcome().last_error.reset();
    ensure(!last_success_message() || !last_error(), "attached a_msg implies last_error = Void");
    check_never_both_attached();
}

void FALLIBLE::set_last_success_message_from_fallible(const FALLIBLE& other) {
    require(other.last_success_message().has_value(), "attached o");
    set_last_success_message(other.last_success_message());
    ensure(!last_error(), "attached o.last_success_message implies last_error = Void");
}

void FALLIBLE::wipe_last_error() {
    if (outcome_) outcome_->last_error.reset();
    ensure(!last_error(), "last_error = Void");
}

void FALLIBLE::wipe_last_success_message() {
    if (outcome_) outcome_->last_success_message.reset();
    ensure(!last_success_message(), "last_success_message = Void");
}

// Parts are joined without separators: a PARSE_ERROR with message "bad" gives "Fallible,
// error_status:TruePARSE_ERROR:bad", and an object with no record gives "Fallible,
// error_status:False".
std::string FALLIBLE::out() const {
    std::string text = "Fallible, error_status:";
    text += has_error() ? "True" : "False";
    if (last_error()) text += last_error()->out();
    if (last_success_message()) text += *last_success_message();
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
