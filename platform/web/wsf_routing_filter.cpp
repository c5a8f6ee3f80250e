/*
 * Routes the request first, then continues the chain, so later filters run after dispatch.
 */
#include "platform/web/wsf_routing_filter.hpp"

#include "platform/web/wsf_router.hpp"

namespace ewf {

void WSF_ROUTING_FILTER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    router_.dispatch(request, response);
    execute_next(request, response);
}

}  // namespace ewf
