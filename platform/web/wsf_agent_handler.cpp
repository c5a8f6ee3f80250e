/*
 * Runs a stored function as a handler; the constructor requires one, so execute calls it without
 * testing.
 */
#include "platform/web/wsf_agent_handler.hpp"

#include <utility>

#include "platform/core/contract.hpp"

namespace ewf {

WSF_AGENT_HANDLER::WSF_AGENT_HANDLER(agent action, std::string description)
    : action_(std::move(action)), description_(std::move(description)) {
    // Tests the member, since `action` has been moved from.
    require(static_cast<bool>(action_), "action_attached");
}

void WSF_AGENT_HANDLER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    action_(request, response);
}

}  // namespace ewf
