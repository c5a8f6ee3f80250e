// The operations of a database service that read a REST request. They are defined here, with
// the request, so that the persistence layer includes nothing of the REST layer above it.
#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

void DB_SERVICE::call_associated_feature(REST_REQUEST& request) {
    require(
        [&] {
            return request.request_feature().has_value() &&
                   callable_features().count(request.request_feature()->name()) == 1;
        },
        "feature_given_from_post_exists");
    logger().write_debug([&] { return "call_associated_feature->" + request.out(); });
    const std::string& name = request.request_feature()->name();
    FEATURE_RESULT result = callable_features().find(name)->second(request);
    keep_feature_result(name, std::move(result));
}

void DB_SERVICE::create_or_update_entity(REST_REQUEST& request) {
    create_or_update_entity_from_json(request.request_data());
}

}  // namespace ewf
