/*
 * Turns a failed contract into a CONTRACT_VIOLATION whose message is put together while it is
 * constructed, and holds the flag that mutes contracts nested in another's condition.
 */
#include "platform/core/contract.hpp"

namespace ewf {

std::string_view contract_kind_name(contract_kind kind) {
    switch (kind) {
        case contract_kind::precondition:
            return "Precondition violated";
        case contract_kind::postcondition:
            return "Postcondition violated";
        case contract_kind::invariant:
            return "Class invariant violated";
        case contract_kind::check:
            return "Check instruction violated";
    }
    return "Contract violated";
}

namespace {
std::string describe(contract_kind kind, const std::string& tag, const code_location& where) {
    std::string text(contract_kind_name(kind));
    text += ": ";
    text += tag;
    text += "\n\tin ";
    text += where.function_name();
    return text;
}
}  // namespace

// The base is initialised before the members, so describe reads `tag` before it is moved into
// tag_.
CONTRACT_VIOLATION::CONTRACT_VIOLATION(contract_kind kind, std::string tag, const code_location& where)
    : std::logic_error(describe(kind, tag, where)), kind_(kind), tag_(std::move(tag)), where_(where) {}

void contract_failed(contract_kind kind, std::string_view tag, const code_location& where) {
    throw CONTRACT_VIOLATION(kind, std::string(tag), where);
}

// Returned by reference so that evaluation_scope can set the flag and put the outer value back.
bool& contract_detail::evaluating() {
    static bool flag = false;  // one thread per process
    return flag;
}

}  // namespace ewf
