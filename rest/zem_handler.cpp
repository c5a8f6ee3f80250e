#include "rest/zem_handler.hpp"

#include "persistence/entities/related_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/type_descriptor.hpp"
#include "platform/web/wsf_agent_handler.hpp"
#include "platform/web/wsf_cors_options_filter.hpp"

namespace ewf {

std::shared_ptr<ZEM_HANDLER> ZEM_HANDLER::make(const ENTITY_TYPE& type, DB_CONNECTION& connection,
                                               WSF_ROUTER& router) {
    std::shared_ptr<ZEM_HANDLER> handler(new ZEM_HANDLER());
    handler->initialize(type, connection, router);
    ensure(handler->db_connection_ == &connection, "db_connection = a_db_connection");
    ensure(handler->router_ == &router, "router = a_router");
    return handler;
}

std::shared_ptr<ZEM_HANDLER> ZEM_HANDLER::make_from_db_service(const ENTITY_TYPE& type,
                                                               DB_CONNECTION& connection, WSF_ROUTER& router,
                                                               DB_SERVICE_REF service) {
    std::shared_ptr<ZEM_HANDLER> handler = make(type, connection, router);
    DB_SERVICE* given = service.get();
    handler->db_service_ = std::move(service);
    ensure(handler->db_service_.get() == given, "db_service = a_db_service");
    return handler;
}

void ZEM_HANDLER::initialize(const ENTITY_TYPE& type, DB_CONNECTION& connection, WSF_ROUTER& router) {
    entity_type_ = &type;
    item_prototype_ = type.make_default();
    db_connection_ = &connection;
    router_ = &router;
    db_service_ = DB_SERVICE::make_service(type, connection);
    set_handler();
}

std::string ZEM_HANDLER::class_for_logger() const {
    return generic_type_name("ZEM_HANDLER", {entity_type_->class_name()});
}

std::string ZEM_HANDLER::api_base_url() const {
    return "/" + item_prototype_->class_name_lowercase();
}
std::string ZEM_HANDLER::api_entity_by_id_url() const {
    return api_base_url() + "/{id}";
}

void ZEM_HANDLER::map_route(const std::string& uri_template, const WSF_REQUEST_METHODS& methods) {
    // Each route gets a preflight filter of its own, passing every other method to this handler.
    auto filter = std::make_shared<WSF_CORS_OPTIONS_FILTER>(*router_);
    filter->set_next(shared_from_this());
    logger().write_debug(
        "execute_options_filter: returning new option filter with execution methods from Current");
    router_->handle_uri_template(
        uri_template,
        std::make_shared<WSF_AGENT_HANDLER>(
            [filter](WSF_REQUEST& request, WSF_RESPONSE& response) { filter->execute(request, response); }),
        methods);
}

void ZEM_HANDLER::set_handler() {
    require(router_ != nullptr, "setted_router");
    logger().write_debug([&] { return class_for_logger() + "->Listening to base URL:" + api_base_url(); });
    map_route(api_base_url(), WSF_REQUEST_METHODS().enable_options().enable_get().enable_post());
    logger().write_debug(
        [&] { return class_for_logger() + "->Listening to URL with {id}:" + api_entity_by_id_url(); });
    map_route(api_entity_by_id_url(),
              WSF_REQUEST_METHODS().enable_options().enable_get().enable_delete().enable_put());
    set_handler_from_relationships();
}

void ZEM_HANDLER::set_handler_from_relationships() {
    require(router_ != nullptr, "setted_router");
    auto related = dynamic_cast<const RELATED_DB_ENTITY*>(item_prototype_.get());
    if (related == nullptr) return;
    for (const RELATIONSHIP_REF& relationship : related->relationships()) {
        bool routed = dynamic_cast<const ONE_TO_MANY*>(relationship.get()) != nullptr ||
                      dynamic_cast<const MANY_TO_ONE*>(relationship.get()) != nullptr;
        if (!routed) continue;
        const std::string uri_template =
            api_base_url() + "/" + relationship->secondary_type().class_name_lowercase() + "/{id}";
        logger().write_debug([&] { return class_for_logger() + "->Listening to URL:" + uri_template; });
        map_route(uri_template, WSF_REQUEST_METHODS().enable_options().enable_get());
    }
}

void ZEM_HANDLER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    check(!db_service_->item() && db_service_->items().empty(), "db_service_items_empty");
    logger().write_debug("Other methods, executing them");
    execute_methods(request, response);
    execute_next(request, response);
}

}  // namespace ewf
