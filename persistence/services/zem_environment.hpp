#pragma once
// The registry of the current router's handlers and services, so that a service can reach
// the service of another entity type and request parsing the prototype of a named type.
// It owns nothing: the entries belong to the request's execution.
#include <string_view>
#include <vector>

#include "base/loggable.hpp"
#include "persistence/entities/db_entity.hpp"
#include "persistence/entities/entity_type.hpp"

namespace ewf {

class DB_SERVICE;

// What the registry needs of a resource handler.
class ENTITY_HANDLER {
  public:
    virtual ~ENTITY_HANDLER() = default;
    virtual const ENTITY_REF& item_prototype() const = 0;
};

class ZEM_ENVIRONMENT : public LOGGABLE {
  public:
    static ZEM_ENVIRONMENT& app_instance();
    std::string class_for_logger() const override { return "ZEM_ENVIRONMENT"; }

    const std::vector<ENTITY_HANDLER*>& handlers() const { return handlers_; }
    const std::vector<DB_SERVICE*>& db_services() const { return db_services_; }

    void add_handler(ENTITY_HANDLER& handler);
    void add_db_service(DB_SERVICE& service);
    // Done by every router set-up before it registers anything.
    void clear();

    // The prototype of the last handler whose entity's lower-case class name is `name`.
    ENTITY_REF handled_entity_item_prototype(std::string_view name) const;
    // The first service whose entity type is `type` or inherits from it.
    DB_SERVICE& db_service_from_entity_type(const ENTITY_TYPE& type) const;

  private:
    std::vector<ENTITY_HANDLER*> handlers_;
    std::vector<DB_SERVICE*> db_services_;
};

}  // namespace ewf
