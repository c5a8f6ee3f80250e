/*
 * Keeps one process-wide list of handlers and one of services, and answers look-ups by scanning
 * them in registration order. The lists hold plain pointers that look-ups dereference, so an entry
 * must be cleared before its object is destroyed.
 */
#include "persistence/services/zem_environment.hpp"

#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

ZEM_ENVIRONMENT& ZEM_ENVIRONMENT::app_instance() {
    static ZEM_ENVIRONMENT instance;
    return instance;
}

void ZEM_ENVIRONMENT::add_handler(ENTITY_HANDLER& handler) {
    handlers_.push_back(&handler);
    ensure(handlers_.back() == &handler, "handlers.last = a_handler");
}

void ZEM_ENVIRONMENT::add_db_service(DB_SERVICE& service) {
    db_services_.push_back(&service);
    ensure(db_services_.back() == &service, "db_services.last = a_db_service");
}

void ZEM_ENVIRONMENT::clear() {
    handlers_.clear();
    db_services_.clear();
}

ENTITY_REF ZEM_ENVIRONMENT::handled_entity_item_prototype(std::string_view name) const {
    ENTITY_REF found;
    for (const ENTITY_HANDLER* handler : handlers_) {
        // The scan goes on after a match, so a later handler of the same name replaces an earlier
        // one; without a match the default reference is returned.
        if (handler->item_prototype()->class_name_lowercase() == name) found = handler->item_prototype();
    }
    return found;
}

DB_SERVICE& ZEM_ENVIRONMENT::db_service_from_entity_type(const ENTITY_TYPE& type) const {
    for (DB_SERVICE* service : db_services_) {
        // Several services may conform to one type, and then the one registered first wins.
        if (service->entity_type().conforms_to(type)) return *service;
    }
    logger().write_error("Service " + generic_type_name("TYPE", {type.class_name()}) + " NOT FOUND!");
    ensure(false, "service_found");
    throw std::logic_error("unreachable");
}

}  // namespace ewf
