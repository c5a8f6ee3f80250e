// The method routines of a resource handler: one service operation, one answer.
#include <optional>

#include "base/zem_util.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/whole_number.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "rest/zem_handler.hpp"

namespace ewf {

// A request takes one of three ways: with a key it loads one entity, with a key and a relationship
// in the path it loads that entity's related ones, and without a key it loads the whole list.
void ZEM_HANDLER::do_get(WSF_REQUEST& request, WSF_RESPONSE& response) {
    REST_REQUEST_REF r = REST_REQUEST::make(request, item_prototype_);
    if (r->has_primary_key_parameter()) {
        // A key that is present but unusable is refused here, before the service runs any
        // operation. The check also precedes the relationship branch because do_get_relationships
        // requires a valid key.
        if (!r->has_valid_primary_key()) {
            answer_new_error(
                request, response,
                ZEM_ERROR::make<INVALID_REQUEST>(
                    "Invalid request, your parameter doesn't seem to be valid, url:" +
                    bounded_echo(request.request_uri()) + " data:-" + bounded_echo(r->request_data()) + "-"));
            return;
        }
        logger().write_information("do_get-> With Id:" + std::to_string(r->primary_key()));
        if (r->has_relationships_in_path()) {
            do_get_relationships(*r, response);
            return;
        }
        db_service_->load_from_primary_key(r->primary_key());
        if (db_service_->has_error()) {
            answer_service_error(request, response);
        } else {
            compute_response_get_or_get_all(request, response);
        }
        return;
    }
    logger().write_information("do_get-> no Id -> getAll");
    db_service_->load_all();
    if (db_service_->has_error()) {
        answer_service_error(request, response);
    } else {
        compute_response_get_all(request, response, db_service_->items());
    }
}

// Works in two passes. The first walks the prototype's relationships to find the one named in the
// path, before anything is loaded; the second finds its counterpart in the loaded entity, which
// holds the related entities.
void ZEM_HANDLER::do_get_relationships(REST_REQUEST& r, WSF_RESPONSE& response) {
    require(r.has_valid_primary_key(), "a_request.has_valid_primary_key");
    require(r.has_primary_key_parameter(), "a_request.has_primary_key_parameter");
    WSF_REQUEST& request = const_cast<WSF_REQUEST&>(r.request());
    const RELATIONSHIP* matched = nullptr;
    std::string name;
    for (const RELATIONSHIP_REF& relationship :
         dynamic_cast<const RELATED_DB_ENTITY&>(*item_prototype_).relationships()) {
        bool routed = dynamic_cast<const ONE_TO_MANY*>(relationship.get()) != nullptr ||
                      dynamic_cast<const MANY_TO_ONE*>(relationship.get()) != nullptr;
        check(routed, "not_happening_not_handled_relationship");
        // The name is declared outside the loop because the error message at the end still needs
        // the matched one.
        name = relationship->secondary_type().class_name_lowercase();
        if (r.has_as_secondary(name)) {
            matched = relationship.get();
            break;
        }
    }
    // No relationship named in the path: the platform's default answer goes out.
    if (matched == nullptr) return;
    logger().write_debug("do_get /parent/ -> With Id");
    db_service_->load_from_primary_key(r.primary_key());
    if (db_service_->has_error()) {
        answer_service_error(request, response);
        return;
    }
    // A null item, or one without a primary key and relationships of its own, gives a null pointer
    // and fails the check below.
    auto entity = std::dynamic_pointer_cast<RELATED_PK_DB_ENTITY>(db_service_->item());
    check(entity != nullptr, "primary_load_error");
    // A failure of this load is recorded in the entity, not in the service, so the test further
    // down asks entity->has_error().
    entity->load_relationship(matched->secondary_type(), *db_connection_);
    const bool one_to_many = dynamic_cast<const ONE_TO_MANY*>(matched) != nullptr;
    const RELATIONSHIP* own = nullptr;
    for (const RELATIONSHIP_REF& relationship : entity->relationships()) {
        bool same_kind = one_to_many ? dynamic_cast<const ONE_TO_MANY*>(relationship.get()) != nullptr
                                     : dynamic_cast<const MANY_TO_ONE*>(relationship.get()) != nullptr;
        // The matched relationship belongs to the prototype, so it serves only as a description.
        // Kind and secondary type must both agree, because one entity may have a relationship of
        // each kind to the same type; types are compared by the address of their descriptor.
        if (same_kind && &relationship->secondary_type() == &matched->secondary_type()) {
            own = relationship.get();
            break;
        }
    }
    if (!entity->has_error() && own != nullptr) {
        ENTITY_LIST list;
        if (auto to_many = dynamic_cast<const ONE_TO_MANY*>(own)) {
            list = to_many->secondaries();
        } else {
            // The entity's own many-to-one relationship holds the entity itself as primary.
            for (DB_ENTITY* primary : dynamic_cast<const MANY_TO_ONE*>(own)->primaries()) {
                // The primaries are raw pointers. For the entity itself its own reference is
                // shared; for another primary the aliasing constructor of shared_ptr points at the
                // primary while sharing ownership of the entity. The entity thus stays alive as
                // long as the list does, and no primary is deleted through the list.
                list.push_back(primary == entity.get() ? ENTITY_REF(entity) : ENTITY_REF(entity, primary));
            }
        }
        compute_response_get_all(request, response, list);
        return;
    }
    // Reached when loading the relationship failed or the entity has no counterpart of it. For a
    // secondary type "company" the text starts "Entity company could not be set", followed by the
    // entity's own error if there is one.
    std::string message = "Entity " + name + " could not be set";
    if (entity->has_error()) message += ": " + entity->last_error()->out();
    answer_new_error(request, response, ZEM_ERROR::make<ENTITY_NOT_FOUND>(message));
}

void ZEM_HANDLER::do_post(WSF_REQUEST& request, WSF_RESPONSE& response) {
    compute_response_post(request, response);
}

void ZEM_HANDLER::compute_response_post(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // An error left from an earlier request would be taken for this one's in the has_error() test
    // below; answer_service_error wipes it after each error answer.
    require(!db_service_->has_error(), "valid_db_service");
    REST_REQUEST_REF r = REST_REQUEST::make(request, item_prototype_);
    // The order of the branches matters: a feature call comes first, then a get_all with
    // relationships, and what is left counts as an entity to create or update.
    if (r->has_request_feature()) {
        // An unknown feature is the client's mistake, not a failure of the service.
        const std::string& name = r->request_feature()->name();
        // The name is compared as it is written in the body, so one spelled with JSON escapes does
        // not match a registered feature.
        if (db_service_->callable_features().count(name) == 0) {
            answer_new_error(
                request, response,
                ZEM_ERROR::make<INVALID_REQUEST>("Invalid request, unknown feature:" + bounded_echo(name)));
            return;
        }
        db_service_->call_associated_feature(*r);
    } else if (dynamic_cast<const RELATED_DB_ENTITY*>(item_prototype_.get()) != nullptr &&
               r->has_request_data() && r->is_get_all()) {
        // Only types with relationships come here; for other types the same body goes on to
        // create_or_update_entity.
        if (!r->has_relationships()) {
            answer_new_error(
                request, response,
                ZEM_ERROR::make<INVALID_REQUEST>("Invalid request, get_all names no relationship"));
            return;
        }
        db_service_->set_item_prototype(item_prototype_);
        db_service_->load_with_relationships(*r);
    } else {
        logger().write_debug([&] { return "compute_response_post->" + r->out(); });
        db_service_->create_or_update_entity(*r);
    }
    if (db_service_->has_error()) {
        answer_service_error(request, response);
        return;
    }
    std::string body;
    // The feature's result goes first because a feature may leave an item behind as well. Its text
    // is sent unchanged as JSON. An item is sent without the "content" object that a GET by key
    // puts around it.
    if (db_service_->callable_feature_result()) {
        body = *db_service_->callable_feature_result();
    } else if (db_service_->item()) {
        body = db_service_->item()->to_json_string();
    } else {
        body = items_as_json_string(db_service_->items());
    }
    finalize_response(std::move(body), 200, request, response, true);
}

namespace {
// The body's "id" read as every integer column is read from JSON: a JSON integer, or a JSON
// string holding one.
std::optional<std::int64_t> body_key(const JSON_VALUE& id) {
    // Both 42 and "42" give 42; a value that is neither a 64-bit integer nor a string gives no
    // key.
    if (id.is_integer_64()) return id.integer_64();
    if (!id.is_string()) return std::nullopt;
    return whole_number<std::int64_t>(id.decoded());
}

// A PUT body must name the entity of the path by its "id".
const char* body_key_problem(const REST_REQUEST& r) {
    // The parser must live until the comparison is done, because id points into its parsed tree.
    JSON_PARSER parser = JSON_PARSER::parse(r.request_data());
    const JSON_VALUE* id =
        parser.is_valid() && parser.root().is_object() ? parser.root().member("id") : nullptr;
    // An empty optional is unequal to every key, so an unreadable id is refused without a test of
    // its own. For the path key 42 the body {"id":"42"} passes, while {"id":43}, {} and a body
    // that is not an object are refused.
    if (id == nullptr || body_key(*id) != r.primary_key())
        return "the body's id must equal the key of the path";
    return nullptr;
}
}  // namespace

// The common course of PUT and DELETE: every check of the request comes before the service is
// touched, so a refused request changes nothing.
void ZEM_HANDLER::modify_by_key(WSF_REQUEST& request, WSF_RESPONSE& response, const char* log_text,
                                bool is_update) {
    REST_REQUEST_REF r = REST_REQUEST::make(request, item_prototype_);
    if (!r->has_primary_key_parameter()) {
        answer_new_error(
            request, response,
            ZEM_ERROR::make<INVALID_REQUEST>("Invalid request, your parameter is not recognized"));
        return;
    }
    logger().write_debug(log_text);
    if (!r->has_valid_primary_key()) {
        answer_new_error(
            request, response,
            ZEM_ERROR::make<INVALID_REQUEST>("Invalid request, your parameter doesn't seem to be valid"));
        return;
    }
    // A null pointer means no problem. A PUT is checked by its body's id, a DELETE, which needs no
    // body, by its key alone: key 0 is answered with "Invalid request, the key must be greater
    // than 0".
    if (const char* problem = is_update
                                  ? body_key_problem(*r)
                                  : (r->primary_key() > 0 ? nullptr : "the key must be greater than 0")) {
        answer_new_error(request, response,
                         ZEM_ERROR::make<INVALID_REQUEST>(std::string("Invalid request, ") + problem));
        return;
    }
    if (is_update) {
        db_service_->update_entity(r->primary_key(), r->request_data());
    } else {
        db_service_->delete_entity(r->primary_key());
    }
    if (db_service_->has_error()) {
        answer_service_error(request, response);
    } else if (db_service_->last_success_message()) {
        // The empty 200 answer is sent only when the service has left a success message, not
        // merely because no error is set.
        finalize_response("", 200, request, response, false);
    }
    // Wiped after either outcome, so that the message of this request cannot confirm a later one.
    db_service_->wipe_last_success_message();
}

void ZEM_HANDLER::do_put(WSF_REQUEST& request, WSF_RESPONSE& response) {
    modify_by_key(request, response, "do_put-> With primary_key", true);
}

void ZEM_HANDLER::do_delete(WSF_REQUEST& request, WSF_RESPONSE& response) {
    modify_by_key(request, response, "do_delete-> With primary_key", false);
}

}  // namespace ewf
