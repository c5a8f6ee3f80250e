/*
 * Builds an entity's list of relationships, writes the related entities into its JSON and fills
 * them from a result row. The list comes from set_relationships, run at creation or on the first
 * call to relationships(), and its order drives the lookups, the JSON members and the row reading.
 * A level counter decides whether a write includes related entities; at level 1 just the columns
 * go out. While a row is read, a to-one entity is filled in place, whereas a to-many entity is
 * assembled in to_add_dbe_ over several calls and then appended.
 */
#include "persistence/entities/related_db_entity.hpp"

#include <strings.h>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/field_value_text.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {
// The sizes are compared first, so "meter" doesn't match "meters". A string_view need not end in a
// null character, which is why the length is passed to strncasecmp.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string secondary_name(const RELATIONSHIP& relationship) {
    return relationship.secondary_type().class_name_lowercase();
}

// Gives null for a relationship that has no identifier of its own; callers use that to tell the
// two sorts apart.
const IDENTIFIABLE* identifiable(const RELATIONSHIP& relationship) {
    return dynamic_cast<const IDENTIFIABLE*>(&relationship);
}
}  // namespace

// The list is cleared before it is declared, so creating the same entity again doesn't leave each
// relationship in it twice.
void RELATED_DB_ENTITY::default_create() {
    default_create_without_relationships();
    declare_relationships();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db(), "not exists_in_db");
    check_related_invariants();
}

void RELATED_DB_ENTITY::default_create_without_relationships() {
    relationships_.clear();
    // With the flag down, the next call to relationships() declares the list.
    relationships_declared_ = false;
    DB_ENTITY::default_create();
}

void RELATED_DB_ENTITY::declare_relationships() {
    // The flag goes up before the declarations run. If a set_relationships override called
    // relationships() while the flag was still down, it would start declaring again without end.
    relationships_declared_ = true;
    set_relationships();
}

const std::vector<RELATIONSHIP_REF>& RELATED_DB_ENTITY::relationships() const {
    // The entity itself is never const: only its declarations are made late.
    if (!relationships_declared_) const_cast<RELATED_DB_ENTITY&>(*this).declare_relationships();
    return relationships_;
}

void RELATED_DB_ENTITY::check_related_invariants() const {
    // Asking through relationships() declares a list that is still pending, so this check has a
    // side effect: after it, relationships_ is filled.
    invariant(!relationships().empty(), "related_entity_has_at_least_one_relationship");
    // With a maximum of 1 the level may be 0, 1 or 2. The extra step is needed because a write
    // raises the level after it is done: an entity written at 1 ends at 2.
    invariant(to_json_relationships_level_index_ <= to_json_relationships_level_max + 1,
              "to_json_relationships_level_index <= to_json_relationships_level_max + 1");
}

void RELATED_DB_ENTITY::set_to_json_relationships_level_index(int value) {
    to_json_relationships_level_index_ = value;
    ensure(to_json_relationships_level_index_ == value, "to_json_relationships_level_index = v");
    // Checked at once: entities that hold each other must not recurse past the bound.
    check_related_invariants();
}

// Walks the list in declaration order and returns the first match, so with two relationships to
// the same type the second can't be reached this way. The variants that take an identifier tell
// them apart. The result is null when nothing matches, and the entity keeps ownership of what is
// returned.
RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_type(std::string_view type_name) const {
    require(!type_name.empty(), "not a_type_s.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        if (same_ignoring_case(secondary_name(*relationship), type_name)) return relationship.get();
    }
    return nullptr;
}

RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_type_identifiable(
    std::string_view type_name, std::string_view identifier) const {
    require(!type_name.empty(), "not a_type_s.is_empty");
    require(!identifier.empty(), "not an_identifier.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        std::string name = secondary_name(*relationship);
        logger().write_debug([&] {
            return "relationship_where_secondary_is_type_identifiable:" + name +
                   "=>a_type_s:" + bounded_echo(type_name);
        });
        const IDENTIFIABLE* role = identifiable(*relationship);
        // The type name is compared without regard to case, but the identifier must match exactly.
        // A relationship without an identifier never matches here.
        if (same_ignoring_case(name, type_name) && role != nullptr && role->identifier() == identifier) {
            return relationship.get();
        }
    }
    return nullptr;
}

RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_identifiable(
    std::string_view identifier) const {
    require(!identifier.empty(), "not an_identifier.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        const IDENTIFIABLE* role = identifiable(*relationship);
        if (role != nullptr && role->identifier() == identifier) return relationship.get();
    }
    return nullptr;
}

void RELATED_DB_ENTITY::set_relationship_loadable_from_resultset_list(
    const std::vector<RELATIONSHIP_REF>& list) {
    for (const RELATIONSHIP_REF& own : relationships()) {
        for (const RELATIONSHIP_REF& given : list) {
            // Both true and false are copied. If several entries of the list have equal types, the
            // last one decides; if several own relationships do, they all get the same flag.
            if (own->is_types_equal(*given))
                own->set_loadable_from_resultset(given->loadable_from_resultset());
        }
    }
}

void RELATED_DB_ENTITY::set_relationship_loadable_from_resultset(const RELATED_DB_ENTITY& other) {
    set_relationship_loadable_from_resultset_list(other.relationships());
}

void RELATED_DB_ENTITY::nest(DB_ENTITY& related) const {
    // A related entity that declares no relationships has no level to set and is left as it is.
    if (auto nested = dynamic_cast<RELATED_DB_ENTITY*>(&related)) {
        nested->set_to_json_relationships_level_index(to_json_relationships_level_index_ + 1);
    }
}

std::optional<std::string> RELATED_DB_ENTITY::to_one_member_name(RELATIONSHIP& relationship) {
    auto to_one = dynamic_cast<TO_ONE*>(&relationship);
    bool known = dynamic_cast<ONE_TO_ONE*>(&relationship) != nullptr ||
                 dynamic_cast<MANY_TO_ONE*>(&relationship) != nullptr;
    check(known && to_one != nullptr, "untreated_relationship");
    if (!to_one->secondary()) return std::nullopt;
    const IDENTIFIABLE* role = identifiable(relationship);
    // The role's identifier goes before the entity's own JSON name, so two relationships to the
    // same type can appear under different member names.
    return role != nullptr ? role->identifier() : to_one->secondary()->json_object_name();
}

JSON_VALUE RELATED_DB_ENTITY::to_json() {
    // One walk over the relationships, the text writer's: the object is read back from its text.
    std::string text;
    // Because this goes through write_json, a call to to_json also raises the level by one.
    write_json(text);
    return JSON_PARSER::parse(text).take_root();
}

void RELATED_DB_ENTITY::write_json(std::string& out) {
    // Besides checking, this declares relationships that are still pending, which lets the loop
    // below read relationships_ directly.
    check_related_invariants();
    const int old_level = to_json_relationships_level_index_;
    // The same members as to_json, in the same order.
    const JSON_VALUE columns = DB_ENTITY::to_json();
    std::vector<std::string> names;
    // The column names count as taken, so a relationship whose name equals a column's fails
    // "key_not_present" instead of writing a duplicate member.
    for (const JSON_VALUE::MEMBER& member : columns.members()) names.push_back(member.key);
    append_json_text(out, columns);
    out.pop_back();  // the object goes on after its columns
    auto open_member = [&](const std::string& name) {
        require(!list_has(names, name), "key_not_present");
        // No comma is written after an empty column object: "{}" was cut to "{", so the first
        // member follows the brace directly.
        if (!names.empty()) out += ',';
        names.push_back(name);
        out += '"';
        append_escaped_json_string(out, name);
        out += "\":";
    };
    // Level 1 means this entity is being written inside another. For example, a parent at 0 sets
    // its related entity to 1, and that one skips this block, so entities that refer to each other
    // don't recurse.
    if (to_json_relationships_level_index_ != 1) {
        for (const RELATIONSHIP_REF& relationship : relationships_) {
            if (auto to_many = dynamic_cast<ONE_TO_MANY*>(relationship.get())) {
                // An empty list leaves no member at all, rather than an empty array.
                if (to_many->secondaries().empty()) continue;
                open_member(relationship->secondary_type().class_name_lowercase());
                out += '[';
                for (std::size_t i = 0; i < to_many->secondaries().size(); ++i) {
                    if (i > 0) out += ',';
                    const ENTITY_REF& related = to_many->secondaries()[i];
                    // The level is set anew before each write, so it doesn't matter what an
                    // earlier write left in the related entity.
                    nest(*related);
                    related->write_json(out);
                }
                out += ']';
                continue;
            }
            // A to-one relationship without a related entity gives no name and is left out, not
            // written as null.
            if (std::optional<std::string> name = to_one_member_name(*relationship)) {
                DB_ENTITY& related = *dynamic_cast<TO_ONE&>(*relationship).secondary();
                open_member(*name);
                nest(related);
                related.write_json(out);
            }
        }
    }
    out += '}';
    // Each write uses up a level. Starting at 0, the first write includes the related entities and
    // leaves 1, the second writes columns only and leaves 2, and a third would reach 3 and break
    // the invariant. Set the level back to 0 to write the entity in full again.
    to_json_relationships_level_index_ += 1;
    ensure(to_json_relationships_level_index_ == old_level + 1,
           "to_json_relationships_level_index = old to_json_relationships_level_index + 1");
    check_related_invariants();
}

void RELATED_DB_ENTITY::set_from_db_service(const RESULT_ROW_SOURCE& source) {
    const RESULT_ROW* row = source.current_row();
    DB_ENTITY::set_from_db_service(source);
    // Runs after the own columns and on the same row; the check below holds the source to not
    // having moved.
    set_relationships_from_db_service(source);
    ensure(source.current_row() == row, "cursor_not_moved");
}

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);

void set_key_from(DB_ENTITY& entity, const FIELD_VALUE& value) {
    // The cast is to a reference, so an entity without a 64-bit key throws std::bad_cast here.
    dynamic_cast<PK_DB_ENTITY&>(entity).set_primary_key(ZEM_TYPE_CONVERTER().force_as_integer_64(value));
}
}  // namespace

// For each loadable relationship, goes through the exported fields of the related type, works out
// the result column for each and passes its value to the related entity's setter. The key is read
// separately, since the exported fields need not contain it.
void RELATED_DB_ENTITY::set_relationships_from_db_service(const RESULT_ROW_SOURCE& source) {
    require(source.last_column_names() != nullptr && source.current_row() != nullptr,
            "attached a_db_service.last_column_names and then attached a_db_service");
    const RESULT_ROW* row = source.current_row();
    for (const RELATIONSHIP_REF& relationship : relationships()) {
        ENTITY_REF prototype = relationship->secondary_prototype();
        auto exportable = dynamic_cast<const API_EXPORTABLE_ENTITY*>(prototype.get());
        // A null prototype ends up here too, because dynamic_cast of a null pointer gives null.
        if (exportable == nullptr) {
            logger().write_debug([&] {
                return "set_relationships_from_db_service->Untreated relationship not an "
                       "API_EXPORTABLE_ENTITY for "
                       "secondary:" +
                       relationship->class_for_logger();
            });
            continue;
        }
        // The loadable flags are taken from the prototype the source reads rows for, and this has
        // to happen before the flag is tested below. A newly made entity thus follows the choice
        // made on the prototype.
        if (auto service_prototype = dynamic_cast<const RELATED_DB_ENTITY*>(source.item_prototype())) {
            set_relationship_loadable_from_resultset(*service_prototype);
        }
        if (!relationship->loadable_from_resultset()) continue;
        bool key_read = false;
        const std::vector<std::string>& fields = exportable->api_exported_fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string& field = fields[i];
            const IDENTIFIABLE* role = identifiable(*relationship);
            std::string column;
            // The identifier is tested before the kind, so a role decides the column name whatever
            // the relationship is. With identifier "owner" and field "name" the column is
            // "owner_name".
            if (role != nullptr) {
                column = role->identifier() + "_" + field;
                logger().write_debug([&] {
                    return "set_relationships_from_db_service-> column_name from identifiable:" + column;
                });
            } else if (dynamic_cast<ONE_TO_ONE*>(relationship.get())) {
                column = relationship->secondary_join_as_field_name(field);
                logger().write_debug([&] {
                    return "set_relationships_from_db_service-> column_name from one_to_one:" + column;
                });
            } else if (dynamic_cast<MANY_TO_ONE*>(relationship.get())) {
                column = relationship->secondary_join_as_field_name(field);
                logger().write_debug([&] {
                    return "set_relationships_from_db_service-> column_name from many_to_one:" + column;
                });
            } else if (dynamic_cast<ONE_TO_MANY_JOIN*>(relationship.get())) {
                column = relationship->secondary_join_as_field_name(field);
                logger().write_debug([&] {
                    return "set_relationships_from_db_service-> column_name from one_to_many_join:" + column;
                });
            } else if (dynamic_cast<ONE_TO_MANY*>(relationship.get())) {
                // Joined on the related table's foreign key, its columns are named as through a
                // join table: one related entity per row.
                column = relationship->secondary_join_as_field_name(field);
                logger().write_debug([&] {
                    return "set_relationships_from_db_service-> column_name from one_to_many:" + column;
                });
            } else {
                logger().write_debug([&] {
                    return "set_relationships_from_db_service->Untreated relationship, seems to be neither "
                           "loadable, and present "
                           "into resultset, relationship which could be required to load it from query:" +
                           relationship->class_for_logger();
                });
                check(false, "untreated_relationship_type");
            }
            auto to_one = dynamic_cast<TO_ONE*>(relationship.get());
            // To-many fields are handed over one at a time. The last argument marks the end of the
            // list: with 3 fields it is true at i = 2, and the related entity is then complete.
            if (to_one == nullptr) {
                set_otm_relationship_from_db_service_impl(source, *relationship, column, field,
                                                          i + 1 == fields.size());
                continue;
            }
            std::optional<FIELD_VALUE> value = source.data_from_column_name(column);
            // A field without a value is skipped before any related entity is made, so a row with
            // no values for this relationship creates none.
            if (!value) continue;
            if (!to_one->secondary()) to_one->create_default_secondary();
            check(dynamic_cast<const PK_DB_ENTITY*>(to_one->secondary().get()) != nullptr,
                  "do_i_have_to_implement_something_else");
            // The key is read once per relationship, at the first field that has a value. A role
            // names the key column by its foreign key, other relationships by the joined name of
            // "id".
            if (!key_read) {
                std::string key = role != nullptr ? role->foreign_key()
                                                  : relationship->secondary_join_as_field_name(key_column);
                std::optional<FIELD_VALUE> key_value = source.data_from_column_name(key);
                if (!key_value) {
                    logger().write_error(
                        "set_relationships_from_db_service-> query doesn't contain the primary key of "
                        "secondary which "
                        "column_name is " +
                        key);
                    // Field values without a key would give a related entity that can't be tied to
                    // its stored row, so this is a failure and not a skip.
                    check(false, "not_found_id_for_secondary");
                }
                set_key_from(*to_one->secondary(), *key_value);
                key_read = true;
            }
            logger().write_debug([&] {
                return "set_relationships_from_db_service-> setting secondary " +
                       to_one->secondary()->class_for_logger() + " fieldname:" + field +
                       " to:" + bounded_echo(field_value_text(*value));
            });
            // The setter is looked up by the field's plain name; the prefixed column name serves
            // only to find the value in the row.
            to_one->secondary()->call_setter_from_db_field_name(field, *value);
        }
    }
    ensure(source.current_row() == row, "cursor_unmoved");
}

// Handles one field of one to-many entity per call. The first call makes the entity and sets its
// key, later calls add fields to it, and the call with last set appends it to the relationship.
// The calls for one relationship must therefore follow each other without another to-many
// relationship in between.
void RELATED_DB_ENTITY::set_otm_relationship_from_db_service_impl(const RESULT_ROW_SOURCE& source,
                                                                  RELATIONSHIP& relationship,
                                                                  const std::string& column,
                                                                  const std::string& field, bool last) {
    auto& to_many = dynamic_cast<TO_MANY&>(relationship);
    const std::size_t count_before = to_many.secondaries().size();
    // An entity already waiting in to_add_dbe_ is continued as it is, and its key isn't read
    // again.
    if (!to_add_dbe_) {
        to_add_dbe_ = relationship.default_secondary();
        const std::string key = relationship.secondary_join_as_field_name(key_column);
        std::optional<FIELD_VALUE> key_value = source.data_from_column_name(key);
        if (!key_value) {
            logger().write_error(
                "set_relationship_from_db_service_impl-> query doesn't contain the primary key which "
                "column_name is: " +
                key);
            check(false, "not_found_pk_into_db_result");
        }
        set_key_from(*to_add_dbe_, *key_value);
    }
    std::optional<FIELD_VALUE> value = source.data_from_column_name(column);
    if (value && to_add_dbe_) {
        logger().write_debug([&] {
            return "set_relationship_from_db_service_impl-> setting secondary to_add_dbe " +
                   to_add_dbe_->class_for_logger() + " fieldname:" + field +
                   " to:" + bounded_echo(field_value_text(*value));
        });
        to_add_dbe_->call_setter_from_db_field_name(field, *value);
    } else if (to_add_dbe_ && list_has(*source.last_column_names(), column)) {
        // A NULL in a selected column leaves the field its default, as for the entity's own columns.
        logger().write_debug([&] {
            return "set_relationship_from_db_service_impl->wont Call setter from Void value:" + column;
        });
    } else {
        // Reached when the column isn't among the result's columns. A to-one relationship passes
        // over such a field, but here it is a failure.
        logger().write_error(
            "set_relationship_from_db_service_impl-> query doesn't contain the column_name which is: " +
            column);
        check(false, "not_found_id_for_secondary");
    }
    if (last && to_add_dbe_) {
        to_many.extend(to_add_dbe_);
        // Emptying the member makes the next relationship, or the next row, start with a new
        // entity instead of writing into the one just appended.
        to_add_dbe_.reset();
    }
    // Before the last field nothing is checked; at the last one the list must have grown by
    // exactly one.
    ensure(!last || (!to_add_dbe_ && to_many.secondaries().size() == count_before + 1),
           "relationship_added_correctly");
}

}  // namespace ewf
