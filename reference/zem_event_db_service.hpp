#pragma once
// The database service of events: stores an event for other services (`add_event`), writes
// one "event_entity" row per linked record after each store, and lists the events linked to
// the records of one type, or to one record, with their status.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "persistence/services/dedicated_db_service.hpp"
#include "reference/zem_event.hpp"

namespace ewf {

class ZEM_EVENT_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view get_events_from_class_and_id_feature = "get_events_from_class_and_id";

    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<ZEM_EVENT_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<ZEM_EVENT_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "ZEM_EVENT_DB_SERVICE"; }
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // Stores a new event and its link rows; an event that is not stored ends the request.
    void add_event(const ZEM_EVENT_REF& an_event);

    // The link rows of the stored `item`, then the generic step, which finds no linked record
    // left to store.
    void create_secondary_association_if_any() override;

    // The link row of one record. A row already there is kept, not written twice.
    static std::string link_row_sql(std::int64_t an_event_key, const DB_ENTITY& an_entity);

    // The events linked to the records whose class matches argument 1 (an ILIKE pattern),
    // narrowed to the record keyed by argument 2 when it is an integer; without arguments
    // every event. Each with its status; the answer is the service's items.
    void get_events_from_class_and_id(REST_REQUEST& a_rest_request);

  protected:
    ZEM_EVENT_DB_SERVICE() : DB_SERVICE(ZEM_EVENT::descriptor()) {}
    friend std::unique_ptr<ZEM_EVENT_DB_SERVICE> make_dedicated_db_service<ZEM_EVENT_DB_SERVICE>(
        DB_CONNECTION&);

    void set_callable_features() override;

  private:
    void write_link_row(std::int64_t an_event_key, const DB_ENTITY& an_entity);
};

}  // namespace ewf
