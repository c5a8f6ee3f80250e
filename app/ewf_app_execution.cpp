/*
 * Builds one request's router and filter chain, then sends the request in at the head of that
 * chain. The steps of `initialize` depend on each other: the router exists before routes are added
 * to it, the first filter before others are appended, and the routing filter joins after the rest.
 * The connection belongs to the process, so `clean` only disconnects it for the next request to
 * take up again.
 */
#include "app/ewf_app_execution.hpp"

#include <iostream>

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
#include "persistence/connection/db_connection.hpp"
#include "persistence/connection/db_unit_of_work.hpp"
#include "persistence/services/zem_environment.hpp"
#include "rest/zem_handler.hpp"

#include "platform/core/contract.hpp"
#include "platform/web/wsf_cors_filter.hpp"
#include "platform/web/wsf_file_system_handler.hpp"
#include "platform/web/wsf_logging_filter.hpp"
#include "platform/web/wsf_maintenance_filter.hpp"
#include "platform/web/wsf_router_self_documentation_handler.hpp"
#include "platform/web/wsf_routing_filter.hpp"

namespace ewf {

std::unique_ptr<EWF_APP_EXECUTION> EWF_APP_EXECUTION::make(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // The constructor is protected, which `std::make_unique` could not reach, so the object is
    // made with a plain `new` that is owned at once: if `initialize` throws, it is still released.
    std::unique_ptr<EWF_APP_EXECUTION> execution(new EWF_APP_EXECUTION(request, response));
    execution->initialize();
    return execution;
}

void EWF_APP_EXECUTION::initialize() {
    logger().write_debug("------------------------> Starting Request -------------------------->");
    router_ = std::make_unique<WSF_ROUTER>();
    setup_router();
    create_filter();
    setup_filter();
    filter_->append(std::make_shared<WSF_ROUTING_FILTER>(*router_));
}

void EWF_APP_EXECUTION::create_filter() {
    filter_ = std::make_shared<WSF_MAINTENANCE_FILTER>();
    ensure(filter_ != nullptr, "filter_created");
}

void EWF_APP_EXECUTION::setup_filter() {
    require(filter_ != nullptr, "filter_created");
    logger().write_debug("Setting CORS filter");
    auto cors = std::make_shared<WSF_CORS_FILTER>();
    // The two filters are linked before the append, so one call adds both, with CORS ahead of the
    // access log.
    cors->set_next(std::make_shared<WSF_LOGGING_FILTER>(std::cout));
    filter_->append(cors);
}

EWF_APP_EXECUTION::EWF_APP_EXECUTION(WSF_REQUEST& request, WSF_RESPONSE& response)
    : WSF_EXECUTION(request, response) {}

EWF_APP_EXECUTION::~EWF_APP_EXECUTION() = default;

void EWF_APP_EXECUTION::setup_router() {
    require(router_ != nullptr, "router_created");
    router_->handle_path_prefix("/api/doc", std::make_shared<WSF_ROUTER_SELF_DOCUMENTATION_HANDLER>(*router_),
                                WSF_REQUEST_METHODS().enable_get());
    db_connection_ = &APP_CONFIGURATION::app_instance().db_connection();
    unit_of_work_ = std::make_unique<DB_UNIT_OF_WORK>(*db_connection_);
    logger().write_debug("setting up router");
    // This environment is shared by the whole process and still holds the entries of the request
    // before, so it is emptied before the loop registers this request's handlers.
    ZEM_ENVIRONMENT::app_instance().clear();
    for (const ROUTED_ENTITY_TYPE& routed : routed_entity_types()) {
        std::shared_ptr<ZEM_HANDLER> handler =
            routed.make_dedicated_service != nullptr
                ? ZEM_HANDLER::make_from_db_service(*routed.type, *db_connection_, *router_,
                                                    routed.make_dedicated_service(*db_connection_))
                : ZEM_HANDLER::make(*routed.type, *db_connection_, *router_);
        add_handler(handler);
    }
    // The empty prefix fits every path, so this route to the files under "www" is registered after
    // the documentation and the entity handlers.
    router_->handle_path_prefix(
        "", std::make_shared<WSF_FILE_SYSTEM_HANDLER>("www", std::vector<std::string>{"index.html"}, true),
        WSF_REQUEST_METHODS().enable_get(), true);
}

void EWF_APP_EXECUTION::add_handler(const std::shared_ptr<ZEM_HANDLER>& handler) {
    // The execution shares ownership of the handler until it ends; the environment below is handed
    // only a reference to it.
    handlers_.push_back(handler);
    ZEM_ENVIRONMENT::app_instance().add_handler(*handler);
    ZEM_ENVIRONMENT::app_instance().add_db_service(handler->db_service());
}

void EWF_APP_EXECUTION::execute() {
    filter_->execute(request(), response());
}

WSF_UNIT_OF_WORK* EWF_APP_EXECUTION::unit_of_work() const {
    return unit_of_work_.get();
}

void EWF_APP_EXECUTION::clean() {
    logger().write_debug("clean");
    logger().write_debug("<--------- ENDING Request ---------------");
    // The pointer is null until `setup_router` has taken the connection, and the connection may
    // already be closed; in both cases there is nothing to release.
    if (db_connection_ != nullptr && db_connection_->is_connected()) db_connection_->disconnect();
}

}  // namespace ewf
