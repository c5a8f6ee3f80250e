/*
 * Joins the keyed entity with the one that has relationships, and adds reading related entities
 * from JSON and loading them from the database. JSON is taken in two passes, first the columns and
 * then the members that name a relationship. Loading needs a stored key: it builds a query for the
 * related rows, runs it through the relationship's own service and keeps the resulting list.
 * Errors met in a relationship or service are copied onto this entity, so a caller can check
 * has_error() here.
 */
#include "persistence/entities/related_pk_db_entity.hpp"

#include "persistence/relationships/join_relationship.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/to_one.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/sql/composed_sql_query.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/inner_join.hpp"
#include "persistence/sql/sql_query.hpp"
#include "persistence/sql/string_constraint.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

void RELATED_PK_DB_ENTITY::default_create() {
    RELATED_DB_ENTITY::default_create();
    // Once more, now that the relationships are declared: the lists and outcome anew.
    DB_ENTITY::default_create();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db(), "not exists_in_db");
    check_related_invariants();
    check_not_both_valid();
}

void RELATED_PK_DB_ENTITY::default_create_without_relationships() {
    RELATED_DB_ENTITY::default_create_without_relationships();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db(), "not exists_in_db");
    check_not_both_valid();
}

void RELATED_PK_DB_ENTITY::set_from_json(std::string_view json_text) {
    // The columns' reading records the parse error of a text that is no JSON object, once.
    DB_ENTITY::set_from_json(json_text);
    // If the columns couldn't be read, the relationships are left untouched.
    if (has_error()) return;
    logger().write_information(
        "set_from_json-> with relationships now->Received object:" + bounded_echo(json_text) + "-");
    JSON_PARSER parser = JSON_PARSER::parse(json_text);
    for (const JSON_VALUE::MEMBER& member : parser.root().members()) {
        // The first relationship that fails ends the loop, so its error isn't overwritten by a
        // later member.
        if (has_error()) break;
        RELATIONSHIP* relationship = relationship_where_secondary_is_type(member.key);
        // The type name is tried first and the identifier second, so a key that fits both picks
        // the relationship found by type.
        if (relationship == nullptr) relationship = relationship_where_secondary_is_identifiable(member.key);
        if (relationship == nullptr) {
            logger().write_debug([&] {
                return "set_from_json->relationship:" + bounded_echo(member.key) +
                       " not found into relationships of :" + class_for_logger();
            });
            // Plain columns come through here as well, since the loop sees every member of the
            // object; no match is therefore normal and only worth a debug line.
            continue;
        }
        // This also turns away arrays, the form in which write_json puts out to-many
        // relationships, so those aren't read back.
        if (!member.value.is_object()) {
            logger().write_warning(
                "set_from_json->Strange json string, the inside object is not an object but seems into "
                "relationships "
                "of current Entity:" +
                bounded_echo(to_json_text(member.value)));
            continue;
        }
        logger().write_debug([&] {
            return "set_from_json->loading_relationship:" + relationship->out() +
                   " with json object:" + bounded_echo(to_json_text(member.value));
        });
        const JSON_VALUE* id = member.value.member(PK_DB_ENTITY::primary_key_field_name);
        // An object without a numeric "id" is passed over without an error, and the relationship
        // keeps what it had.
        if (id != nullptr && id->is_number()) {
            load_relationship_from_json_obj(member.value, *relationship);
            if (relationship->has_error()) set_last_error_from_fallible(*relationship);
        }
    }
}

void RELATED_PK_DB_ENTITY::load_relationship_from_json_obj(const JSON_VALUE& object,
                                                           RELATIONSHIP& relationship) {
    const JSON_VALUE* id = object.member(PK_DB_ENTITY::primary_key_field_name);
    require(id != nullptr && id->is_number(), "json_obj_has_pk");
    // An id of 0 is accepted, a negative one is not.
    require(valid_primary_key(id->integer_64()), "json_obj_has_pk");
    auto to_one = dynamic_cast<TO_ONE*>(&relationship);
    // Reading from an object is done for to-one relationships alone; an object given for another
    // kind fails here.
    check(to_one != nullptr, "not_implemented");
    to_one->set_secondary_from_json_obj(object);
    if (relationship.has_error()) set_last_error_from_fallible(relationship);
}

// Besides its own key being 0, the entity needs the many-to-one entities it refers to stored
// first. A related entity with key 0 makes this false, one with key 5 passes, and a relationship
// with no related entity is no obstacle.
bool RELATED_PK_DB_ENTITY::valid_for_insert() const {
    if (!PK_DB_ENTITY::valid_for_insert()) return false;
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        auto many_to_one = dynamic_cast<const MANY_TO_ONE*>(relationship.get());
        if (many_to_one == nullptr || !many_to_one->secondary()) continue;
        auto keyed = dynamic_cast<const PK_DB_ENTITY*>(many_to_one->secondary().get());
        if (keyed == nullptr || keyed->primary_key() <= 0) return false;
    }
    return true;
}

void RELATED_PK_DB_ENTITY::set_from_db_service(const RESULT_ROW_SOURCE& source) {
    const RESULT_ROW* row = source.current_row();
    RELATED_DB_ENTITY::set_from_db_service(source);
    // Both calls include the reading of DB_ENTITY, so the own columns are set twice. The keyed
    // version comes last and checks the key once the relationships are filled.
    PK_DB_ENTITY::set_from_db_service(source);
    ensure(source.current_row() == row, "cursor_not_moved");
}

// Without a join table the related rows carry this entity's key themselves, so one condition is
// enough: a foreign key column "meter_id" and key 7 give "meter_id=7".
std::shared_ptr<SQL_QUERY> RELATED_PK_DB_ENTITY::secondaries_query(
    const RELATIONSHIP& relationship, const ENTITY_REF& secondary_prototype) const {
    auto join = dynamic_cast<const JOIN_RELATIONSHIP*>(&relationship);
    if (join == nullptr) {
        auto criterion =
            STRING_CONSTRAINT::make(relationship.primary_foreign_key() + "=" + std::to_string(primary_key()));
        return SQL_QUERY::make_with_constraint(secondary_prototype, criterion);
    }
    // Linked through rows of the join table: the related table joined to it, keyed by this entity.
    const std::string& join_table = join->join_table_name();
    const std::string secondary_table = secondary_prototype->table_name();
    auto query = COMPOSED_SQL_QUERY::make(secondary_prototype);
    // Selecting just the related table's columns keeps those of the join table out of the rows.
    query->select_clauses().push_back(secondary_table + ".*");
    query->join_clauses().push_back(INNER_JOIN::make_from_fields(
        join_table, std::nullopt, join_table, relationship.secondary_foreign_key(), secondary_table,
        std::string(primary_key_field_name)));
    // The condition is on the join table, because that is where this entity's key is stored; the
    // related table has no column for it.
    query->add_constraint(FIELD_CONSTRAINT::make(join_table, relationship.primary_foreign_key(),
                                                 CONSTRAINT::equal_operator, primary_key()));
    return query;
}

void RELATED_PK_DB_ENTITY::load_relationship(const ENTITY_TYPE& secondary_type, DB_CONNECTION& connection) {
    // An entity that isn't stored has key 0, and no related rows could refer to it.
    require(primary_key() >= 1, "setted_primary_key");
    require(!relationships().empty(), "not_empty_relationships");
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        if (auto to_many = dynamic_cast<ONE_TO_MANY*>(relationship.get())) {
            logger().write_debug([&] {
                return "a_secondary_type:" + std::string(secondary_type.class_name()) +
                       " l_one_to_many.secondaries.generating_type:" +
                       generic_type_name("ENTITY_LIST", {relationship->secondary_type().class_name()});
            });
            // Types are compared by address, so the caller must pass the very object the
            // relationship was declared with. The loop doesn't stop at a match: several to-many
            // relationships to the same type are all loaded.
            if (&secondary_type != &relationship->secondary_type()) continue;
            // A type without instances (the records of any type that an event links) has no
            // table to load from.
            check(relationship->secondary_prototype() != nullptr, "not_yet_implemented");
            // The service is taken from the relationship on the next line, so the connection has
            // to be given first.
            to_many->set_secondary_db_service(connection);
            DB_SERVICE& service = *to_many->secondary_db_service();
            service.load_entities(*secondaries_query(*relationship, service.item_prototype_ref()));
            if (service.has_error()) {
                // On failure the error is copied and the relationship keeps the list it had.
                set_last_error_from_fallible(service);
            } else {
                to_many->set_secondaries(service.items_list());
            }
        } else if (dynamic_cast<MANY_TO_ONE*>(relationship.get()) == nullptr) {
            check(false, "not_yet_implemented");
        }
    }
}

}  // namespace ewf
