// Storing entities: INSERT or UPDATE of the item, its new key, DELETE by key, and the rows
// that its relationships call for.
#include <strings.h>

#include "base/zem_util.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/many_to_one_join.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/sql_echo.hpp"
#include "persistence/sql/sql_insert.hpp"
#include "persistence/sql/string_sql_update.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);

// Ignores case, as PostgreSQL does with unquoted column names: ID and id are the same column.
bool is_key_column(const std::string& name) {
    return strcasecmp(name.c_str(), key_column.c_str()) == 0;
}

const PK_DB_ENTITY* keyed(const DB_ENTITY* entity) {
    return dynamic_cast<const PK_DB_ENTITY*>(entity);
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return list_has(list, name);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : separator) + parts[i];
    return text;
}
}  // namespace

bool DB_SERVICE::valid_item_for_insert_or_update() const {
    return item_ && (item_->valid_for_insert() || item_->valid_for_update());
}

// The new entity becomes the item even before its error is checked. On an error
// set_last_error_from_fallible empties the item again, and nothing is written.
void DB_SERVICE::create_or_update_entity_from_json(std::string_view json_text) {
    require(valid_for_modification(), "valid_db_connection");
    ENTITY_REF entity = entity_type().make_default();
    entity->set_from_json(json_text);
    item_ = entity;
    if (entity->has_error()) {
        set_last_error_from_fallible(*entity);
        return;
    }
    create_or_update_item();
}

// The item's own row comes first, because the join rows written afterwards need its key; if that
// fails, no related rows are written.
void DB_SERVICE::create_or_update_item() {
    require(item_ != nullptr, "attached_item");
    require(valid_item_for_insert_or_update(), "valid_item_for_insert_or_update");
    create_or_update_item_without_rel();
    if (!has_error()) create_secondary_association_if_any();
}

void DB_SERVICE::create_or_update_item_without_rel() {
    require(item_ != nullptr, "attached_item");
    require(valid_item_for_insert_or_update(), "valid_item_for_insert_or_update");
    const bool insert = item_->valid_for_insert();
    execute_update(insert ? *insert_query() : *update_query());
    if (insert) {
        set_last_success_message("Entity created into DB successfully");
        // With insert_if_not_exists_ the row may have been skipped as a duplicate, so there may be
        // no new key to ask for; the item and last_inserted_id_ then keep what they had.
        if (!insert_if_not_exists_) {
            set_last_inserted_id();
            if (auto entity = dynamic_cast<PK_DB_ENTITY*>(item_.get()))
                entity->set_primary_key(last_inserted_id_);
        }
    } else {
        set_last_success_message("Entity updated into DB successfully");
        // After an update the item's key goes where an insert leaves the new one, so the code that
        // writes join rows can read last_inserted_id_ in both cases.
        if (auto entity = keyed(item_.get())) last_inserted_id_ = entity->primary_key();
    }
}

std::shared_ptr<SQL_MODIFY> DB_SERVICE::insert_query() const {
    require(item_ != nullptr, "non_void_item");
    require(item_->valid_for_insert(), "valid_item");
    std::shared_ptr<SQL_MODIFY> statement;
    if (insert_if_not_exists_) {
        auto insert = SQL_INSERT::make(item_);
        insert->set_on_conflict_action(SQL_INSERT::on_conflict_action_do_nothing);
        statement = insert;
    } else {
        std::vector<std::string> keys;
        std::vector<std::string> values;
        const std::vector<std::string>& unstored = item_->db_unstored_field_names();
        // Relationships go first so that their key wins: if one has set owner_id to 7, a field
        // owner_id is passed over below, and the column is not named twice, which PostgreSQL
        // rejects.
        add_relationships_for_insert_update(keys, values, unstored);
        const ZEM_TYPE_CONVERTER converter;
        for (const DB_FIELD& field : item_->fields_mapping()) {
            const std::string& name = field.db_field_name();
            if (listed(unstored, name) || listed(keys, name)) continue;
            keys.push_back(name);
            values.push_back(
                converter.from_value_to_db_field_string(field.value_to_set(), is_key_column(name)));
        }
        // A zero literal is written as NULL: numeric columns are nullable and 0 means "none".
        std::string text = "INSERT INTO " + item_->table_name() + "(" + ZEM_UTIL::to_coma_separated(keys) +
                           ")" + " VALUES " + "(" + ZEM_UTIL::to_coma_separated(values) + ");";
        statement = STRING_SQL_UPDATE::make_from_string(item_prototype_, text);
    }
    logger().write_debug([&] { return "insert_query->" + sql_echo(statement->to_sql()); });
    return statement;
}

// Adds the foreign keys that lie in the item's own row. Links kept in a join table and lists of
// secondaries add nothing here; create_secondary_association_if_any deals with those. An item
// without relationships leaves both lists as they were.
void DB_SERVICE::add_relationships_for_insert_update(std::vector<std::string>& keys,
                                                     std::vector<std::string>& values,
                                                     const std::vector<std::string>& unstored) const {
    auto related = dynamic_cast<const RELATED_DB_ENTITY*>(item_.get());
    if (related != nullptr) {
        for (const RELATIONSHIP_REF& relationship : related->relationships()) {
            auto role = dynamic_cast<const IDENTIFIABLE*>(relationship.get());
            const RELATIONSHIP* r = relationship.get();
            const TO_ONE* to_one = nullptr;
            // Ruled out before the MANY_TO_ONE test, so that a link which is both is not taken for
            // a column of this table.
            if (dynamic_cast<const MANY_TO_ONE_JOIN*>(r) != nullptr) continue;
            if (auto many_to_one = dynamic_cast<const MANY_TO_ONE*>(r)) {
                to_one = many_to_one;
            } else if (dynamic_cast<const ONE_TO_MANY*>(r) != nullptr) {
                continue;
            } else if (auto one_to_one = dynamic_cast<const ONE_TO_ONE*>(r)) {
                check(one_to_one->primary() != nullptr, "not_empty_primary");
                to_one = one_to_one;
            } else {
                check(false, "relationship_not_treated");
            }
            auto secondary = keyed(to_one->secondary().get());
            // A secondary that is absent or not yet stored has no key to refer to, so no column is
            // added. In an UPDATE a 64-bit foreign key then keeps its stored value; in an INSERT
            // the item's plain field, if it has one, is used.
            if (secondary == nullptr || secondary->primary_key() <= 0) continue;
            // A role names its own column, so that two relationships to one type, say seller and
            // buyer, stay apart.
            std::string column = role != nullptr ? role->foreign_key() : r->secondary_foreign_key();
            if (listed(unstored, column) || listed(keys, column)) continue;
            keys.push_back(column);
            values.push_back(std::to_string(secondary->primary_key()));
        }
    }
    ensure(keys.size() == values.size(), "same_some_keys_some_values_count");
}

// Pairs the two lists by position: keys {name, owner_id} and values {'x', 7} give name = 'x',
// owner_id = 7. The caller must have filtered out unstored columns; one found here fails the
// check.
std::string DB_SERVICE::qry_update_set_fields(const std::vector<std::string>& keys,
                                              const std::vector<std::string>& values,
                                              const std::vector<std::string>& unstored) {
    require(keys.size() == values.size(), "same_some_keys_some_values_count");
    std::vector<std::string> assignments;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        check(!listed(unstored, keys[i]), "invalid_some_keys_content");
        assignments.push_back(keys[i] + " = " + values[i]);
    }
    return joined(assignments, ", ");
}

// Writes the plain fields and then the foreign keys, restricted to the row with the item's key.
// The item must be of a type with a primary key, since WHERE reads it from there.
std::shared_ptr<SQL_MODIFY> DB_SERVICE::update_query() const {
    require(item_ != nullptr, "non_void_item");
    require(item_->valid_for_update(), "valid_item");
    std::vector<std::string> keys;
    std::vector<std::string> values;
    const std::vector<std::string>& unstored = item_->db_unstored_field_names();
    const ZEM_TYPE_CONVERTER converter;
    for (const DB_FIELD& field : item_->fields_mapping()) {
        const std::string& name = field.db_field_name();
        // 64-bit integer columns are foreign keys: only the relationships write them.
        if (std::holds_alternative<std::int64_t>(field.value_to_set()) || is_key_column(name) ||
            listed(unstored, name)) {
            continue;
        }
        keys.push_back(name);
        values.push_back(converter.from_value_to_db_field_string(field.value_to_set()));
    }
    add_relationships_for_insert_update(keys, values, unstored);
    std::string text = "UPDATE " + item_->table_name() + " SET " +
                       qry_update_set_fields(keys, values, unstored) + " WHERE " + key_column + " = " +
                       std::to_string(keyed(item_.get())->primary_key()) + ";";
    logger().write_debug([&] { return "update_query :" + sql_echo(text) + "-"; });
    return STRING_SQL_UPDATE::make_from_string(item_prototype_, text);
}

// Asks PostgreSQL for the value the sequence last gave out in this session. It has to run after
// the INSERT and on the same connection; inserts by other sessions do not change the answer. The
// result set passes through start like a load's, so the list is emptied.
void DB_SERVICE::set_last_inserted_id() {
    require(keyed(item_prototype_.get()) != nullptr, "current_is_pk_db_entity");
    // Makes execute store the row's value as a key. It must be set before the query runs and
    // cleared afterwards, or the next load would yield no entities.
    next_resultset_is_no_item_ = true;
    execute_query(*STRING_SQL_QUERY::make_from_string(
        item_prototype_, "SELECT currval(pg_get_serial_sequence('" +
                             keyed(item_prototype_.get())->sequence_name() + "','" + key_column + "'));"));
    logger().write_debug("set_last_inserted_id-> last_inserted_id:" + std::to_string(last_inserted_id_));
    next_resultset_is_no_item_ = false;
    ensure(last_inserted_id_ > 0, "last_inserted_id > 0");
    ensure(!next_resultset_is_no_item_, "not next_resultset_is_no_item");
}

// Updates the item's own row; related rows are left to update_item_s_relationships. For a type
// without a primary key nothing is written.
void DB_SERVICE::update_entity(std::int64_t key, std::string_view json_text) {
    require(valid_for_modification(), "valid_db_connection");
    ENTITY_REF entity = entity_type().make_default();
    entity->set_from_json(json_text);
    item_ = entity;
    if (auto stored = keyed(entity.get())) {
        // The key in the text must be the one asked for: with key 5 and an entity read as 7, this
        // fails before the UPDATE could change row 7.
        check(stored->primary_key() == key, "valid_item_between_request_param_and_json_object");
        if (entity->has_error()) {
            set_last_error_from_fallible(*entity);
            return;
        }
        execute_update(*update_query());
        set_last_success_message("Entity updated into DB successfully");
    }
}

// ONLY limits the deletion to this table; rows with the same key in tables that inherit from it
// stay.
std::shared_ptr<SQL_MODIFY> DB_SERVICE::delete_query_from_primary_key_query(std::int64_t key) const {
    std::string text = "DELETE FROM ONLY " + item_prototype_->table_name() + " WHERE " + key_column + " = " +
                       std::to_string(key);
    logger().write_debug("delete_query_from_primary_key_query:'" + text + "'");
    return STRING_SQL_UPDATE::make_from_string(item_prototype_, text);
}

void DB_SERVICE::delete_entity(std::int64_t key) {
    require(valid_for_modification(), "valid_db_connection");
    require(key > 0, "a_primary_key > 0");
    execute_update(*delete_query_from_primary_key_query(key));
    set_last_success_message("Entity with ID " + std::to_string(key) + " deleted from DB successfully");
}

// Writes the related rows without storing the item again. The item must still be set and valid, as
// the called method requires.
void DB_SERVICE::update_item_s_relationships() {
    require(!has_error(), "not has_error");
    create_secondary_association_if_any();
}

// Columns and keys pair up by position, so both must be passed in the same order. ON CONFLICT acts
// only where the join table has a unique constraint on the link; without one a repeated link would
// become a second row.
void DB_SERVICE::run_join_row(const std::string& join_table, const std::string& first_column,
                              const std::string& second_column, std::int64_t first_key,
                              std::int64_t second_key) {
    // A link already there (a stored entity posted again) is kept, not written twice.
    execute_update(*STRING_SQL_UPDATE::make_from_string(
        item_prototype_, "INSERT INTO " + join_table + "(" + first_column + ", " + second_column + ")" +
                             " VALUES (" + std::to_string(first_key) + ", " + std::to_string(second_key) +
                             ")" + "\nON CONFLICT " +
                             std::string(SQL_INSERT::on_conflict_action_do_nothing)));
    set_last_success_message("Entity created into DB successfully");
}

// Writes what could not go into the item's own row: join rows, and the secondaries the item holds
// as a list. It goes one level deep, since secondaries are stored without their own related rows.
// The item's row must already exist, and an error on this service ends the loop.
void DB_SERVICE::create_secondary_association_if_any() {
    require(item_ != nullptr, "attached_item");
    require(valid_item_for_insert_or_update(), "valid_item_for_insert_or_update");
    auto related = dynamic_cast<const RELATED_DB_ENTITY*>(item_.get());
    if (related == nullptr) return;
    for (const RELATIONSHIP_REF& relationship : related->relationships()) {
        if (has_error()) break;
        if (auto many_to_one_join = dynamic_cast<const MANY_TO_ONE_JOIN*>(relationship.get())) {
            const std::size_t primaries = many_to_one_join->primaries().size();
            for (std::size_t i = 0; i < primaries; ++i) {
                auto secondary = keyed(many_to_one_join->secondary().get());
                if (secondary == nullptr) continue;
                // Here last_inserted_id_ stands for the item's own key, left there by the insert
                // or update before; it starts at zero, which is no usable key.
                check(last_inserted_id_ > 0, "last_inserted_id > 0");
                run_join_row(many_to_one_join->join_table_name(), relationship->secondary_foreign_key(),
                             relationship->primary_foreign_key(), secondary->primary_key(),
                             last_inserted_id_);
            }
        } else if (auto one_to_many_join = dynamic_cast<const ONE_TO_MANY_JOIN*>(relationship.get())) {
            if (keyed(relationship->secondary_prototype().get()) == nullptr) continue;
            DB_SERVICE& service =
                ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(relationship->secondary_type());
            for (const ENTITY_REF& secondary : one_to_many_join->secondaries()) {
                // Each secondary is stored first, as the join row needs its key; whether it was
                // inserted or updated, last_inserted_id then gives it.
                service.set_item(secondary);
                service.create_or_update_item_without_rel();
                std::int64_t secondary_key = service.last_inserted_id();
                check(secondary_key > 0, "last_inserted_id > 0");
                run_join_row(one_to_many_join->join_table_name(), relationship->secondary_foreign_key(),
                             relationship->primary_foreign_key(), secondary_key,
                             keyed(item_.get())->primary_key());
            }
        } else if (auto one_to_many = dynamic_cast<const ONE_TO_MANY*>(relationship.get())) {
            if (keyed(relationship->secondary_prototype().get()) == nullptr) continue;
            DB_SERVICE& service =
                ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(relationship->secondary_type());
            // The secondaries are inserted under the same duplicate rule as the item. The service
            // belongs to the environment, so the flag is set back to false afterwards for its next
            // use. No join rows follow: the link is the foreign key in each secondary's own row.
            service.set_insert_if_not_exists(insert_if_not_exists_);
            for (const ENTITY_REF& secondary : one_to_many->secondaries()) {
                service.set_item(secondary);
                service.create_or_update_item_without_rel();
            }
            service.set_insert_if_not_exists(false);
        }
    }
}

// The lock is on a number hashed from table and key, such as orders:42, so it holds off only
// callers that take the same lock, not other writers. Two names with one hash merely wait for each
// other. Call it inside a transaction and before the writes: outside one, the lock would end with
// this statement.
void DB_SERVICE::serialize_writes_of(std::int64_t key) {
    // A lock of the transaction: released by its commit or rollback, whatever ends the request.
    const std::string text = "SELECT pg_advisory_xact_lock(hashtextextended('" + entity_type_->table_name() +
                             ":" + std::to_string(key) + "', 0));";
    execute_update(*STRING_SQL_UPDATE::make_from_string(item_prototype_, text));
}

}  // namespace ewf
