/*
 * Turns an HTTP request into what the database services need: the body text, an optional feature
 * call, the relationships to load and the constraints to apply. The factory copies the body first,
 * and the later steps parse that copy anew, so no parsed tree is shared between them. A body that
 * does not parse yields none of these and is no error, whereas a malformed item inside a `get_all`
 * list fails a check. The key and path queries read the web request through a stored pointer, so
 * that request must outlive this object.
 */
#include "rest/rest_request.hpp"

#include <charconv>

#include "base/zem_util.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/web/wsf_request.hpp"

namespace ewf {

namespace {
// A parsed body is valid only as one object or one array.
std::optional<JSON_VALUE> parsed_body(const std::string& text) {
    // The root is tested before take_root() hands it over. A bare `5` is refused here; `[1]`
    // passes, but the callers then ignore it because they look for members of an object.
    JSON_PARSER parser = JSON_PARSER::parse(text);
    if (!parser.is_valid() || !(parser.root().is_object() || parser.root().is_array())) return std::nullopt;
    return parser.take_root();
}

// Returns null as soon as a level is absent or not an object. The pointer leads into `body`, which
// the caller must keep alive while using it.
const JSON_VALUE* get_all_member(const JSON_VALUE& body, std::string_view name) {
    if (!body.is_object()) return nullptr;
    const JSON_VALUE* get_all = body.member("get_all");
    if (get_all == nullptr || !get_all->is_object()) return nullptr;
    return get_all->member(name);
}

std::string printed_item(const JSON_VALUE& item) {
    return std::string(json_kind_name(item.kind())) + ":" + bounded_echo(to_json_text(item));
}
}  // namespace

// The order matters: the other steps read the body text, and set_request_feature requires it to be
// non-empty. Relationships are read just for a RELATED_DB_ENTITY, as add_json_o_relationship
// demands one. A null calling entity passes that cast test and is stopped by the precondition of
// set_constraints_from_request_data.
std::shared_ptr<REST_REQUEST> REST_REQUEST::make(const WSF_REQUEST& request, ENTITY_REF calling_entity) {
    std::shared_ptr<REST_REQUEST> result(new REST_REQUEST(request, std::move(calling_entity)));
    result->set_request_data();
    if (result->has_request_data()) result->set_request_feature();
    if (dynamic_cast<RELATED_DB_ENTITY*>(result->calling_entity_.get()) != nullptr)
        result->set_relationships_from_data();
    result->set_constraints_from_request_data();
    ensure(&result->request() == &request, "request = a_wsf_request");
    return result;
}

void REST_REQUEST::set_request_data() {
    request_data_ = request_->body();
}

void REST_REQUEST::set_request_feature() {
    require(has_request_data(), "has_request_data");
    logger().write_information("set_request_feature->Received object:-" + bounded_echo(request_data_) +
                               "- request:" + bounded_echo(request_->request_uri()));
    std::optional<JSON_VALUE> body = parsed_body(request_data_);
    if (!body) {
        logger().write_debug([&] {
            return "set_request_feature->Received object-> Error parsing object, received:-" +
                   bounded_echo(request_data_) +
                   "- Maybe its not a feature request... request:" + bounded_echo(request_->request_uri());
        });
        return;
    }
    if (!body->is_object()) return;
    const JSON_VALUE* action = body->member("action");
    if (action == nullptr || !action->is_object()) return;
    REST_REQUEST_FEATURE feature(*action);
    // A feature without a name is dropped here, so has_request_feature() also tells that the name
    // is not empty.
    if (feature.is_valid()) request_feature_.emplace(std::move(feature));
}

void REST_REQUEST::set_relationships_from_data() {
    if (!has_request_data()) return;
    for_each_get_all_item("relationships", "set_relationships_from_data",
                          "- Maybe its not a feature request...",
                          [this](const JSON_VALUE& item) { add_json_o_relationship(item); });
}

// A missing list is normal and ends the reading quietly. Items are taken in order, so with an
// object followed by `5` the object has been handed over before the check fails. `take` gets
// references into the local `body` and must not keep them.
void REST_REQUEST::for_each_get_all_item(std::string_view list, const std::string& reader,
                                         const std::string& parse_note,
                                         const std::function<void(const JSON_VALUE&)>& take) {
    std::optional<JSON_VALUE> body = parsed_body(request_data_);
    if (!body) {
        logger().write_debug([&] {
            return reader + "->Received object-> Error parsing object, received:-" +
                   bounded_echo(request_data_) + parse_note;
        });
        return;
    }
    const JSON_VALUE* items = get_all_member(*body, list);
    if (items == nullptr || !items->is_array()) return;
    for (const JSON_VALUE& item : items->items()) {
        if (item.is_object()) {
            take(item);
            continue;
        }
        logger().write_warning(reader + "->untreated relationship type:" + printed_item(item));
        check(false, "untreated_relationship_string");
    }
}

void REST_REQUEST::add_json_o_relationship(const JSON_VALUE& relationship) {
    require(!relationship.members().empty(), "not a_relationship_o.map_representation.is_empty");
    auto entity = dynamic_cast<const RELATED_DB_ENTITY*>(calling_entity_.get());
    require(entity != nullptr, "attached {RELATED_DB_ENTITY} calling_entity");
    // The first member alone counts: `{"document": "author"}` asks for type `document` with
    // identifier `author`. If no relationship fits both, the lookup falls back to the type alone.
    const JSON_VALUE::MEMBER& first = relationship.members().front();
    check(first.value.is_string(), "strange_object");
    // Names and identifiers as written in the body.
    const std::string& type_name = first.raw_key;
    const std::string& identifier = first.value.raw();
    RELATIONSHIP* found = entity->relationship_where_secondary_is_type_identifiable(type_name, identifier);
    if (found == nullptr) found = entity->relationship_where_secondary_is_type(type_name);
    if (found == nullptr) {
        logger().write_error("add_relationship-> relationship '" + bounded_echo(type_name) +
                             "' not found into relationships of :" + calling_entity_->class_for_logger() +
                             " either add it or avoid asking for it ;-)");
        check(false, "not_happening");
    }
    add_relationship_loadable_from_resultset(*found);
}

void REST_REQUEST::set_constraints_from_request_data() {
    require(calling_entity_ != nullptr, "calling_entity /= Void");
    // Cleared before the test for a body, so a request without one ends with no constraints.
    constraints().clear();
    if (!has_request_data()) return;
    for_each_get_all_item("constraints", "set_constraints", "",
                          [this](const JSON_VALUE& item) { add_constraint_item(item); });
}

// `{"document": {"id": 7}}` adds one constraint, key equal to 7. Members without an object value
// or a numeric `id` are skipped, yet the postcondition wants exactly one addition, so an item with
// no usable member, or with two, fails.
void REST_REQUEST::add_constraint_item(const JSON_VALUE& item) {
    const std::size_t before = constraints().size();
    for (const JSON_VALUE::MEMBER& member : item.members()) {
        if (!member.value.is_object()) continue;
        const JSON_VALUE* id = member.value.member("id");
        if (id == nullptr || !id->is_number()) continue;
        // Only a registered type's own name selects a table; the body's text never enters SQL.
        ENTITY_REF prototype = ZEM_ENVIRONMENT::app_instance().handled_entity_item_prototype(member.key);
        // A null prototype fails here as well, since casting a null pointer gives null; the lines
        // below can then dereference it.
        check(dynamic_cast<const PK_DB_ENTITY*>(prototype.get()) != nullptr, "do_i_have_to_handle_something");
        std::string table = dynamic_cast<const RELATED_PK_DB_ENTITY*>(prototype.get()) != nullptr
                                ? prototype->class_name_lowercase() + "_join"
                                : prototype->table_name();
        // A number such as 1.5 gets past the earlier is_number() test and is stopped here instead
        // of being skipped.
        require(id->is_integer_64(), "is_integer");
        constraints().push_back(FIELD_CONSTRAINT::make(table,
                                                       std::string(PK_DB_ENTITY::primary_key_field_name),
                                                       CONSTRAINT::equal_operator, id->integer_64()));
    }
    ensure(constraints().size() == before + 1, "constraint_added");
}

// `{"get_all": {}}` counts, `{"get_all": true}` does not.
bool REST_REQUEST::is_get_all() const {
    std::optional<JSON_VALUE> body = parsed_body(request_data_);
    if (!body || !body->is_object()) return false;
    const JSON_VALUE* get_all = body->member("get_all");
    return get_all != nullptr && get_all->is_object();
}

bool REST_REQUEST::has_primary_key_parameter() const {
    return request_->path_parameter("id").has_value();
}

bool REST_REQUEST::has_valid_primary_key() const {
    require(!request_->path_info().empty(), "valid_request");
    return has_primary_key_parameter() &&
           ZEM_UTIL::integer_32_from_text(*request_->path_parameter("id")).has_value();
}

// The precondition has already accepted the text as a 32-bit integer, so std::stoll meets neither
// a missing parameter nor an overflow.
std::int64_t REST_REQUEST::primary_key() const {
    require(has_valid_primary_key(), "has_valid_primary_key");
    return std::stoll(*request_->path_parameter("id"));
}

// Needs a slash after the second segment: `/event/3` does not match, `/event/3/` and
// `/event/3/document` do.
bool REST_REQUEST::has_relationships_in_path() const {
    return ZEM_UTIL::match_regex(request_->path_info(), R"(^\/[a-z_0-9]+\/[a-z_0-9]+\/.*)");
}

bool REST_REQUEST::has_as_secondary(std::string_view name) const {
    return request_->path_info().find(name) != std::string::npos;
}

std::string REST_REQUEST::param_with_error_and_assertion(int index, const std::string&, FALLIBLE&) const {
    require(request_feature_.has_value(), "attached request_feature as l_req_f");
    require(request_feature_->has_arguments(), "l_req_f.has_arguments");
    // Positions count from 1, so index 1 reads element 0; an index outside the list breaks the
    // precondition.
    require(index >= 1 && index <= static_cast<int>(request_feature_->arguments().size()),
            "l_req_f.arguments.valid_index (a_parameter_index)");
    std::string result = request_feature_->arguments()[static_cast<std::size_t>(index - 1)];
    ensure(true, "not_parameter_error");
    return result;
}

std::string REST_REQUEST::out() const {
    std::string text =
        "Request:" + bounded_echo(request_->request_method()) + " " + bounded_echo(request_->request_uri());
    ensure(!text.empty(), "out_not_void");
    return text;
}

}  // namespace ewf
