#pragma once
// The creation of a dedicated database service: on a connected connection only, its own
// fields first (its constructor), then the generic set-up, which builds its feature table.
// A dedicated service befriends this function for its constructor and the set-up.
#include <memory>

#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

template <typename Service>
std::unique_ptr<Service> make_dedicated_db_service(DB_CONNECTION& connection) {
    require(connection.is_connected(), "valid_db_connection");
    std::unique_ptr<Service> service(new Service());
    service->make_on(connection);
    ensure(&service->db_connection() == &connection && connection.is_connected(), "db_connection_setted");
    return service;
}

}  // namespace ewf
