/*
 * Stores events with their link rows and lists the events linked to given records. A store works
 * through the service's current item: add_event sets it, the generic store runs, and
 * create_secondary_association_if_any reads the links back from the item and writes them under
 * last_inserted_id(). The listing builds a query from the feature's arguments instead and leaves
 * the loaded events in the service.
 */
#include "reference/zem_event_db_service.hpp"

#include "base/zem_util.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/sql_insert.hpp"
#include "persistence/sql/string_sql_update.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {
const std::string link_table(ZEM_EVENT::entities_join_table_name);
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);
}  // namespace

// Registers the listing under the name by which call_associated_feature looks it up. The handler
// returns an empty result because the events found stay in the service.
void ZEM_EVENT_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    add_callable_feature(std::string(get_events_from_class_and_id_feature),
                         [this](REST_REQUEST& request) -> FEATURE_RESULT {
                             get_events_from_class_and_id(request);
                             return {};
                         });
    ensure(!callable_features().empty(), "callable_features_created");
}

// The item must stay set until the store ends, since the link rows are read from it. The
// postcondition needs a new id: with 41 before the call, 41 afterwards fails it.
void ZEM_EVENT_DB_SERVICE::add_event(const ZEM_EVENT_REF& an_event) {
    const std::int64_t old_last_inserted_id = last_inserted_id();
    set_item(an_event);
    create_or_update_item();
    if (has_error()) {
        logger().write_error(last_error()->out());
        check(false, "not_happening");
    }
    set_item(nullptr);
    ensure(last_inserted_id() != old_last_inserted_id, "last_inserted_id_changed");
}

// Event 12 linked to a `document` keyed 7 gives the values 12, 7 and the quoted class name. A
// record that is not a PK_DB_ENTITY has no key to write, so the reference cast throws
// std::bad_cast.
std::string ZEM_EVENT_DB_SERVICE::link_row_sql(std::int64_t an_event_key, const DB_ENTITY& an_entity) {
    return "INSERT INTO " + link_table + "(event_id, entity_id, entity_class)" + " VALUES (" +
           std::to_string(an_event_key) + ", " +
           std::to_string(dynamic_cast<const PK_DB_ENTITY&>(an_entity).primary_key()) + ", " +
           ZEM_TYPE_CONVERTER::quoted_sql_text(an_entity.class_name_lowercase()) + ")" + "\nON CONFLICT " +
           std::string(SQL_INSERT::on_conflict_action_do_nothing);
}

void ZEM_EVENT_DB_SERVICE::write_link_row(std::int64_t an_event_key, const DB_ENTITY& an_entity) {
    execute_update(
        *STRING_SQL_UPDATE::make_from_string(item_prototype_ref(), link_row_sql(an_event_key, an_entity)));
    if (!has_error()) {
        set_last_success_message("Entity created into DB successfully");
        return;
    }
    std::string message =
        "create_secondary_association_if_any-> last DB modification did not work with entity:" +
        an_entity.out();
    // The connection's own error text is added when there is one. The caller's loop tests
    // has_error() before it goes on to another record.
    if (db_connection().has_error()) message += "-error:" + db_connection().last_error()->out();
    set_last_error(ZEM_ERROR::make<INSERT_ERROR>(message));
}

void ZEM_EVENT_DB_SERVICE::create_secondary_association_if_any() {
    require(
        [this] {
            return (item() != nullptr && (item()->valid_for_insert() || item()->valid_for_update())) ||
                   last_inserted_id() > 0;
        },
        "valid_zem_event_id");
    // Read once before the loop, so the rows share one event key whatever the inserts do to
    // last_inserted_id().
    const std::int64_t event_key = last_inserted_id();
    auto event = std::dynamic_pointer_cast<ZEM_EVENT>(item());
    check(event != nullptr, "not_implemented");
    for (const ENTITY_REF& entity : event->entities_relationship().secondaries()) {
        if (has_error()) break;
        write_link_row(event_key, *entity);
    }
    // The list is emptied even after a failed row; otherwise the generic step would meet these
    // records again.
    event->entities_relationship().set_secondaries(std::make_shared<ENTITY_LIST>());
    if (!has_error()) DB_SERVICE::create_secondary_association_if_any();
}

void ZEM_EVENT_DB_SERVICE::get_events_from_class_and_id(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    const std::vector<std::string>& arguments = a_rest_request.request_feature()->arguments();
    auto& prototype = dynamic_cast<ZEM_EVENT&>(*item_prototype_ref());
    auto query = COMPOSED_SQL_QUERY::make(item_prototype_ref());
    // The status only: the linked records are not read with the events.
    std::vector<RELATIONSHIP_REF> status_only;
    status_only.push_back(prototype.status_relationship().clone());
    prototype.status_relationship().set_loadable_from_resultset(true);
    set_query_from_relationships(*query, status_only);
    if (!arguments.empty()) {
        query->join_clauses().push_back(INNER_JOIN::make_from_fields(
            link_table, std::nullopt, link_table, "event_id", prototype.table_name(), key_column));
        // The pattern enters the statement as a quoted literal only.
        query->add_constraint(FIELD_CONSTRAINT::make(link_table, "entity_class", CONSTRAINT::ilike_operator,
                                                     FIELD_VALUE(arguments[0])));
        if (arguments.size() > 1) {
            // Arguments `document` and `7` keep the links to that one record, while `document` and
            // `abc` add no key constraint and list the events for the whole type.
            if (std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(arguments[1])) {
                query->add_constraint(FIELD_CONSTRAINT::make(link_table, "entity_id",
                                                             CONSTRAINT::equal_operator, FIELD_VALUE(*key)));
            }
        }
    }
    load_entities(*query);
}

}  // namespace ewf
