/*
 * Builds the HTTP handler of one entity type and registers its URL templates with the router. Both
 * factories go through initialize, which fills the fields and calls set_handler last, because
 * mapping needs the prototype for the templates and the router to register them. Each mapped route
 * leads through a filter whose next step is this same handler, so a request that passes it arrives
 * at execute. The templates are kept per entity type for the process, while filters and
 * registrations are made anew for each handler.
 */
#include "rest/zem_handler.hpp"

#include <unordered_map>
#include <vector>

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
    // A shared_ptr must own the object before initialize runs: map_route calls shared_from_this,
    // which throws std::bad_weak_ptr on an object without an owner. That is why the routes are not
    // mapped in the constructor.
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
    // The address is read before the move, because the parameter can no longer supply it for the
    // check afterwards. Replacing the service after the routes are mapped works because execute
    // reads db_service_ at each request.
    DB_SERVICE* given = service.get();
    handler->db_service_ = std::move(service);
    ensure(handler->db_service_.get() == given, "db_service = a_db_service");
    return handler;
}

void ZEM_HANDLER::initialize(const ENTITY_TYPE& type, DB_CONNECTION& connection, WSF_ROUTER& router) {
    // Only addresses of the type, the connection and the router are kept, so all three must
    // outlive the handler.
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

namespace {

// The method sets of the routes, the same for every handler.
const WSF_REQUEST_METHODS& base_methods() {
    // Built at the first call, so no handler depends on the initialization order of globals.
    static const WSF_REQUEST_METHODS methods =
        WSF_REQUEST_METHODS().enable_options().enable_get().enable_post();
    return methods;
}
const WSF_REQUEST_METHODS& key_methods() {
    static const WSF_REQUEST_METHODS methods =
        WSF_REQUEST_METHODS().enable_options().enable_get().enable_delete().enable_put();
    return methods;
}
const WSF_REQUEST_METHODS& relationship_methods() {
    static const WSF_REQUEST_METHODS methods = WSF_REQUEST_METHODS().enable_options().enable_get();
    return methods;
}

}  // namespace

// The route templates of an entity type are the same at every request: worked out from the
// first prototype of the type, then kept for the process.
struct ZEM_HANDLER::ROUTES {
    std::string base;
    std::string by_key;
    std::vector<std::string> related;
};

const ZEM_HANDLER::ROUTES& ZEM_HANDLER::routes() const {
    static std::unordered_map<const ENTITY_TYPE*, ROUTES> known;  // one thread per process
    // try_emplace inserts an empty entry only for a type not seen before, and added tells which
    // case it was. References to elements of an unordered_map survive later insertions, so the
    // returned one stays valid when other types are added.
    auto [entry, added] = known.try_emplace(entity_type_);
    if (added) {
        ROUTES& routes = entry->second;
        routes.base = api_base_url();
        routes.by_key = api_entity_by_id_url();
        if (auto related = dynamic_cast<const RELATED_DB_ENTITY*>(item_prototype_.get())) {
            for (const RELATIONSHIP_REF& relationship : related->relationships()) {
                bool routed = dynamic_cast<const ONE_TO_MANY*>(relationship.get()) != nullptr ||
                              dynamic_cast<const MANY_TO_ONE*>(relationship.get()) != nullptr;
                if (routed) {
                    // The {id} is the key of the base type's entity, not of the secondary one:
                    // with base "/branch" and a secondary type "company" the template is
                    // "/branch/company/{id}", and do_get_relationships loads the branch by that
                    // key.
                    routes.related.push_back(routes.base + "/" +
                                             relationship->secondary_type().class_name_lowercase() + "/{id}");
                }
            }
        }
    }
    return entry->second;
}

void ZEM_HANDLER::set_handler() {
    require(router_ != nullptr, "setted_router");
    const ROUTES& known = routes();
    logger().write_debug([&] { return class_for_logger() + "->Listening to base URL:" + known.base; });
    map_route(known.base, base_methods());
    logger().write_debug([&] { return class_for_logger() + "->Listening to URL with {id}:" + known.by_key; });
    map_route(known.by_key, key_methods());
    set_handler_from_relationships();
}

void ZEM_HANDLER::set_handler_from_relationships() {
    require(router_ != nullptr, "setted_router");
    for (const std::string& uri_template : routes().related) {
        logger().write_debug([&] { return class_for_logger() + "->Listening to URL:" + uri_template; });
        map_route(uri_template, relationship_methods());
    }
}

void ZEM_HANDLER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // One service serves all requests of this handler. An item or entries left by an earlier
    // request would end up in this answer, since the answer methods choose the body by what the
    // service holds.
    check(!db_service_->item() && db_service_->items().empty(), "db_service_items_empty");
    logger().write_debug("Other methods, executing them");
    execute_methods(request, response);
    execute_next(request, response);
}

}  // namespace ewf
