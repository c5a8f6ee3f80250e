/*
 * Builds an event from JSON or a row and decides whether it can be inserted. Plain fields go
 * through the field mapping, while set_from_json handles the nested status and entities: the
 * status is resolved by name through the enumerate service, and the entities are made from class
 * and key without loading. Both links are fields made on first access and registered by
 * set_relationships. valid_for_insert then looks at the links as they stand.
 */
#include "reference/zem_event.hpp"

#include "persistence/services/zem_environment.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "reference/enumerate.hpp"
#include "reference/enumerate_db_service.hpp"
#include "reference/pk_db_entity_from_class_name.hpp"

namespace ewf {

namespace {
// Null both for an empty reference and for an entity without a primary key, so callers need a
// single test.
const PK_DB_ENTITY* keyed(const ENTITY_REF& entity) {
    return dynamic_cast<const PK_DB_ENTITY*>(entity.get());
}
}  // namespace

const ENTITY_TYPE& ZEM_EVENT::descriptor() {
    static const ENTITY_TYPE type{
        {"ZEM_EVENT"}, event_table_name, [] { return ENTITY_REF(make_entity<ZEM_EVENT>()); }};
    return type;
}

// Linked entities may be of different classes, so this type stands for their common base and its
// maker returns an empty reference.
const ENTITY_TYPE& ZEM_EVENT::linked_entity_type() {
    static const ENTITY_TYPE type{{"PK_DB_ENTITY"}, "", [] { return ENTITY_REF(); }};
    return type;
}

void ZEM_EVENT::default_create() {
    title_.clear();
    content_ = WIDE_TEXT{};
    submited_date_time_ = DATE_TIME::now_utc();
    happening_date_time_ = DATE_TIME::now_utc();
    default_create_exportable();
    RELATED_PK_DB_ENTITY::default_create();
}

FIELDS_MAPPING ZEM_EVENT::fields_mapping() const {
    FIELDS_MAPPING mapping = PK_DB_ENTITY::fields_mapping();
    mapping.add("title", *this, &ZEM_EVENT::set_title, title_);
    mapping.add("content", *this, &ZEM_EVENT::set_content, content_);
    mapping.add("submited_timestamp", *this, &ZEM_EVENT::set_submited_date_time, submited_date_time_);
    mapping.add("happening_timestamp", *this, &ZEM_EVENT::set_happening_date_time, happening_date_time_);
    return mapping;
}

void ZEM_EVENT::set_title(const std::string& v) {
    title_ = v;
    ensure(title_ == v, "title = v");
}

void ZEM_EVENT::set_content(const WIDE_TEXT& v) {
    content_ = v;
    ensure(content_ == v, "content = v");
}

void ZEM_EVENT::set_submited_date_time(const DATE_TIME& v) {
    submited_date_time_ = v;
    ensure(submited_date_time_ == v, "submited_date_time = v");
}

void ZEM_EVENT::set_happening_date_time(const DATE_TIME& v) {
    happening_date_time_ = v;
    ensure(happening_date_time_ == v, "happening_date_time = v");
}

void ZEM_EVENT::set_status(std::shared_ptr<ENUMERATE> v) {
    status_relationship().set_secondary(std::move(v));
}

void ZEM_EVENT::add_entity(ENTITY_REF an_entity) {
    // Counted before the call, since the postcondition compares the sizes before and after.
    const std::size_t old_count = entities_relationship().secondaries().size();
    entities_relationship().extend(std::move(an_entity));
    ensure(entities_relationship().secondaries().size() == old_count + 1,
           "entities_relationship.secondaries.count = old entities_relationship.secondaries.count + 1");
}

void ZEM_EVENT::add_entity_from_json_o(const JSON_VALUE& object) {
    const std::size_t old_count = entities_relationship().secondaries().size();
    const JSON_VALUE* id = object.member("id");
    const JSON_VALUE* class_name = object.member("class");
    // Both members are tested for presence and kind before they are read below.
    check(id != nullptr && id->is_number() && class_name != nullptr && class_name->is_string(),
          "wrong_object_passed");
    // A number such as 1.5 passes the check above but is stopped here.
    require(id->is_integer_64(), "is_integer");
    // A key of 0 gets through at this point; valid_for_insert refuses it later.
    add_entity(pk_db_entity_from_class_name(class_name->decoded(), id->integer_64()));
    ensure(old_count == entities_relationship().secondaries().size() - 1,
           "old entities_relationship.secondaries.count = entities_relationship.secondaries.count - 1");
}

IDENTIFIABLE_MANY_TO_ONE& ZEM_EVENT::status_relationship() {
    return status_.get([this] {
        auto relationship = new_relationship<IDENTIFIABLE_MANY_TO_ONE>(ENUMERATE::descriptor());
        relationship->make_identifiable(this, false, "status", "status_id");
        return relationship;
    });
}

ONE_TO_MANY_JOIN& ZEM_EVENT::entities_relationship() {
    return entities_.get([this] {
        auto relationship = new_relationship<ONE_TO_MANY_JOIN>(linked_entity_type());
        relationship->make_from_join_table_name(this, false, std::string(entities_join_table_name));
        return relationship;
    });
}

void ZEM_EVENT::set_from_json(std::string_view json_text) {
    // The base fills the plain fields first; the text is then parsed a second time for the nested
    // members.
    RELATED_PK_DB_ENTITY::set_from_json(json_text);
    JSON_PARSER parser = JSON_PARSER::parse(json_text);
    // Malformed text or a root that is not an object ends quietly here, keeping whatever the base
    // call did.
    if (!parser.is_valid() || !parser.root().is_object()) return;
    if (const JSON_VALUE* status = parser.root().member("status"); status != nullptr && status->is_object())
        set_status_from_json_o(*status);
    // Entities are added to those already linked and do not replace them.
    if (const JSON_VALUE* entities = parser.root().member("entities")) add_entities_from_json(*entities);
}

void ZEM_EVENT::set_status_from_json_o(const JSON_VALUE& status) {
    auto enumerates = dynamic_cast<ENUMERATE_DB_SERVICE*>(
        &ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(ENUMERATE::descriptor()));
    check(enumerates != nullptr, "enumerate_db_service_not_found");
    const JSON_VALUE* name = status.member("name");
    // Only the name identifies a status; other members are ignored. Without a text name the
    // current status stays.
    if (name == nullptr || !name->is_string()) return;
    // An unknown name fails the look-up's own check, so found is not null here. It may come from
    // the cache, in which case events resolved through the same service share the object.
    ENUMERATE_REF found = enumerates->enumerate_cash_from_name(name->decoded());
    check(found->primary_key() > 0, "not_happening_pk_zero");
    set_status(found);
}

// Accepts one object or an array of objects; any other kind of value is ignored. In an array, a
// member that is not an object fails the check after the members before it have been added.
void ZEM_EVENT::add_entities_from_json(const JSON_VALUE& entities) {
    if (entities.is_object()) {
        add_entity_from_json_o(entities);
    } else if (entities.is_array()) {
        for (const JSON_VALUE& item : entities.items()) {
            check(item.is_object(), "should_not_be_something_else");
            add_entity_from_json_o(item);
        }
    }
}

bool ZEM_EVENT::valid_for_insert() const {
    if (!RELATED_PK_DB_ENTITY::valid_for_insert() || title_.empty()) return false;
    // existing() is used so that validation does not create a link; a status never asked for reads
    // as null and makes the event invalid.
    const PK_DB_ENTITY* status = status_.existing() ? keyed(status_.existing()->secondary()) : nullptr;
    if (status == nullptr || status->primary_key() < 1) return false;
    // Having no linked entities is allowed, but one without a key above 0 blocks the insert.
    if (const ONE_TO_MANY_JOIN* entities = entities_.existing()) {
        for (const ENTITY_REF& entity : entities->secondaries()) {
            if (keyed(entity) == nullptr || keyed(entity)->primary_key() <= 0) return false;
        }
    }
    return true;
}

void ZEM_EVENT::set_relationships() {
    // Both fields are reset before either is made again, so that a repeated run does not try to
    // release a link already handed over. Each must be made before its release, which requires an
    // owned link.
    status_.reset();
    entities_.reset();
    status_relationship();
    add_relationship(status_.release_for_registration());
    entities_relationship();
    add_relationship(entities_.release_for_registration());
}

void ZEM_EVENT::add_exported_fields() {
    // Status and entities are absent because they are links, not mapped columns.
    for (std::string_view name : {"id", "title", "content", "submited_timestamp", "happening_timestamp"}) {
        exported_fields().emplace_back(name);
    }
}

}  // namespace ewf
