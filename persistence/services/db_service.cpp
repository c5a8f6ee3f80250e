/*
 * Loads rows of one entity type's table and holds them as a list, a single item, or an error in
 * their place. A load hands a query to execute_query; the rows come back through start, which
 * empties the list and notes column names, and execute, which turns the current row into an
 * entity. Loads by key then put the one expected row in item_. A service needs make_on before its
 * first load, since that gives it the connection and registers it for the callbacks.
 */
#include "persistence/services/db_service.hpp"

#include "base/app_configuration.hpp"
#include "persistence/entities/field_value_text.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"
#include "persistence/services/odbc_result_row.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/type_descriptor.hpp"
#include "platform/core/whole_number.hpp"

namespace ewf {

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);

// Null for a null entity as well as for one whose class has no primary key, so callers test both
// cases at once.
const PK_DB_ENTITY* keyed(const DB_ENTITY* entity) {
    return dynamic_cast<const PK_DB_ENTITY*>(entity);
}
}  // namespace

std::unique_ptr<DB_SERVICE> DB_SERVICE::make_service(const ENTITY_TYPE& entity_type,
                                                     DB_CONNECTION& connection) {
    std::unique_ptr<DB_SERVICE> service(new DB_SERVICE(entity_type));
    service->make_on(connection);
    return service;
}

std::string DB_SERVICE::class_for_logger() const {
    return generic_type_name(service_class_name(), {entity_type_->class_name()});
}

void DB_SERVICE::make_on(DB_CONNECTION& connection) {
    require(connection.is_connected(), "valid_db_connection");
    DB_SERVICE_OPERATIONS::make(connection);
    set_callable_features();
    set_base_selection_action(*this);
    ensure(&db_connection() == &connection && connection.is_connected(), "db_connection_setted");
    check_service_invariants();
}

void DB_SERVICE::default_create() {
    items_->clear();
    last_column_names_.clear();
    item_prototype_ = entity_type_->make_default();
    default_create_fallible();
    set_callable_features();
}

// The third condition is the first two in one: with an error there may be neither an item nor a
// filled list. Code that records an error therefore has to empty both, as
// set_last_error_from_fallible does.
void DB_SERVICE::check_service_invariants() const {
    invariant(!(item_ && has_error()), "valid_item");
    invariant(items_->empty() || !has_error(), "valid_items");
    invariant(!has_error() || (!item_ && items_->empty()), "valid_last_error_items_item");
}

void DB_SERVICE::set_item(ENTITY_REF value) {
    item_ = std::move(value);
    ensure(true, "item = v");
}

void DB_SERVICE::set_item_prototype(ENTITY_REF value) {
    item_prototype_ = std::move(value);
    ensure(item_prototype_ != nullptr, "item_prototype = v");
}

void DB_SERVICE::set_insert_if_not_exists(bool value) {
    insert_if_not_exists_ = value;
    ensure(insert_if_not_exists_ == value, "insert_if_not_exists = v");
}

const RESULT_ROW* DB_SERVICE::current_row() const {
    const ODBC_ROW* row = base_selection().cursor();
    if (row == nullptr) return nullptr;
    // The query object keeps one row object that each fetch refills: one view serves them all.
    if (!current_row_) current_row_ = std::make_unique<ODBC_RESULT_ROW>(*row);
    return current_row_.get();
}

void DB_SERVICE::wipe_items() {
    last_column_names_.clear();
    // The same list object for the service's life: whoever holds it sees each load.
    items_->clear();
    logger().write_debug("wipe_last_items");
    ensure(items_->empty(), "items.is_empty");
}

void DB_SERVICE::wipe_all_items() {
    item_.reset();
    wipe_items();
    logger().write_debug("wipe_items");
    ensure(items_->empty() && !item_, "items.is_empty and item = Void");
}

void DB_SERVICE::set_last_error(ZEM_ERROR_REF error) {
    FALLIBLE::set_last_error(std::move(error));
}

// The error is taken over before anything is wiped, so the argument may be an entity that the list
// holds, or this service itself, as in load_entities.
void DB_SERVICE::set_last_error_from_fallible(const FALLIBLE& other) {
    FALLIBLE::set_last_error_from_fallible(other);
    wipe_items();
    item_.reset();
    ensure(items_->empty(), "items.is_empty");
    ensure(!item_, "item = Void");
}

// ---- Row callbacks

void DB_SERVICE::start() {
    wipe_items();
    if (valid_resultset()) {
        const ODBC_ROW& row = cursor();
        // Columns count from 1. Unnamed ones are left out, so positions can shift: for columns a,
        // unnamed, b the list is {a, b}.
        for (int i = 1; i <= row.column_count(); ++i) {
            if (const auto& name = row.column_name(i)) last_column_names_.push_back(*name);
        }
    } else {
        set_last_error(ZEM_ERROR::make<ATTACHED_OBJECT_EXPECTED>("start: unable to get database cursor"));
    }
}

void DB_SERVICE::execute() {
    // One bad row ends the load: the rows after it are ignored, and the list stays empty as
    // execute_impl left it.
    if (has_error()) return;
    // While set_last_inserted_id runs its query the row holds a key, not an entity: the value goes
    // to last_inserted_id_ and nothing is added to the list.
    if (keyed(item_prototype_.get()) != nullptr && next_resultset_is_no_item_) {
        std::optional<FIELD_VALUE> value = current_result_data_from_column_name(key_column);
        check(value.has_value(), "cannot_get_last_inserted_id_from_no_pk_db_entity");
        last_inserted_id_ = ZEM_TYPE_CONVERTER().force_as_integer_64(*value);
        return;
    }
    execute_impl();
}

void DB_SERVICE::execute_impl() {
    require(!has_error(), "not has_error");
    ENTITY_REF entity = entity_type_->make_default();
    entity->set_from_db_service(*this);
    if (entity->has_error()) {
        logger().write_error(
            "execute error during execute of DB_Service, could not create item from db service");
        // Drops the rows loaded so far as well: if row 3 of 5 fails, the list ends empty, not with
        // two entities.
        set_last_error_from_fallible(*entity);
        return;
    }
    items_->push_back(entity);
    if (items_->size() % 1000 == 0) {
        logger().write_information([&] {
            return "Adding new item to collection (" + std::to_string(items_->size()) + "):" + entity->out();
        });
    }
}

// Needs a current row. If two columns share the name and the first is null, the search goes on to
// the second; nullopt thus means either no such column or no value in it.
std::optional<FIELD_VALUE> DB_SERVICE::data_from_column_name(const std::string& name) const {
    require(current_row() != nullptr, "attached last_column_names and then attached cursor");
    const RESULT_ROW& row = *current_row();
    for (int i = 1; i <= row.column_count(); ++i) {
        if (row.column_name(i) != name) continue;
        if (std::optional<FIELD_VALUE> value = row.value(i)) return value;
        logger().write_notice("data_from_column_name->not found value for column:" + name);
    }
    return std::nullopt;
}

std::optional<FIELD_VALUE> DB_SERVICE::current_result_data_from_column_name(const std::string&) const {
    const RESULT_ROW& row = *current_row();
    for (int i = 1; i <= row.column_count(); ++i) {
        std::optional<std::string> column = row.column_name(i);
        check(column.has_value(), "column_name_not_null");
        if (std::optional<FIELD_VALUE> value = row.value(i)) return value;
        logger().write_notice(
            "current_result_data_from_column_name-> has Void value with called column name:" + *column);
    }
    return std::nullopt;
}

// ---- Loads

void DB_SERVICE::load_entities(const SQL_QUERY& query) {
    execute_query(query);
    if (has_error()) {
        logger().write_critical("Error while retreiving " + std::string(entity_type_->class_name()) +
                                " from DB");
        // The error is already this service's own; the call is here for its second effect,
        // emptying the list and the item.
        set_last_error_from_fallible(*this);
    }
}

void DB_SERVICE::load_all() {
    load_entities(*SQL_QUERY::make(item_prototype_));
}

// ONLY keeps PostgreSQL from also returning rows of tables that inherit from this one, which could
// carry the same key. The key is an integer, so it needs no quoting.
std::shared_ptr<STRING_SQL_QUERY> DB_SERVICE::select_query_from_primary_key_query(std::int64_t key) const {
    auto query = STRING_SQL_QUERY::make_from_string(
        item_prototype_, "SELECT * FROM ONLY " + item_prototype_->table_name() + " WHERE " + key_column +
                             " = " + std::to_string(key));
    logger().write_debug([&] { return "select_query_from_primary_key_query:'" + query->to_sql() + "'"; });
    return query;
}

void DB_SERVICE::load_from_primary_key(std::int64_t key) {
    wipe_all_items();
    execute_query(*select_query_from_primary_key_query(key));
    logger().write_debug("load_from_primary_key->: Items count:" + std::to_string(items_->size()));
    if (has_error()) {
        logger().write_error("load_from_primary_key->Execute_query has errors with query:" + last_query());
        set_last_error_from_fallible(db_connection());
    } else if (items_->size() == 1) {
        ENTITY_REF entity = items_->front();
        wipe_items();
        item_ = entity;
    } else {
        // No row is an error here too, with a count of 0. The message is built while the list
        // still has its size; the list is cleared afterwards so that an error goes with an empty
        // one.
        assign_last_error(ZEM_ERROR::make<ODBC_ERROR>(
            "load_from_primary_key-> error, retreived items count were not 1 but " +
            std::to_string(items_->size())));
        items_->clear();
    }
    ensure(
        [&] {
            // No item, after a failed load, passes, as does an entity without a primary key; a
            // keyed entity with another key fails.
            auto loaded = keyed(item_.get());
            return loaded == nullptr || loaded->primary_key() == key;
        },
        "valid_item");
}

void DB_SERVICE::load_last_from_primary_key() {
    std::string text = "SELECT * FROM " + item_prototype_->table_name();
    // The highest key counts as the last row. Without a key column there is no order, and LIMIT 1
    // returns whichever row the database gives first.
    if (keyed(item_prototype_.get()) != nullptr) text += " ORDER BY " + key_column + " DESC";
    text += " LIMIT 1";
    wipe_all_items();
    execute_query(*STRING_SQL_QUERY::make_from_string(item_prototype_, text));
    logger().write_debug("load_last_from_primary_key->: Items count:" + std::to_string(items_->size()));
    if (has_error()) {
        logger().write_error("load_last_from_primary_key->Execute_query has errors with query:" + text);
        set_last_error_from_fallible(db_connection());
    } else if (items_->size() == 1) {
        item_ = items_->front();
    } else {
        assign_last_error(ZEM_ERROR::make<ODBC_ERROR>(
            "load_from_primary_key-> error, retreived items count were not 1 but " +
            std::to_string(items_->size())));
    }
}

// Reads one key or a bracketed list: 12 gives {12}, and [3,5,8] gives {3, 5, 8}, leaving 3,5,8 in
// the caller's text. A part that is not a whole number fails the check in to_key.
std::vector<std::int64_t> DB_SERVICE::ids_list_from_string(std::string& text) {
    require(!text.empty(), "valid_param");
    auto to_key = [](std::string_view part) {
        const std::optional<std::int64_t> value = whole_number<std::int64_t>(part);
        require(value.has_value(), "is_integer_64");
        return *value;
    };
    std::vector<std::int64_t> keys;
    if (text.front() != '[') {
        keys.push_back(to_key(text));
        return keys;
    }
    // The caller's text loses its brackets, as callers expect.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::string_view rest(text);
    while (true) {
        std::size_t comma = rest.find(',');
        keys.push_back(to_key(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return keys;
}

}  // namespace ewf
