#include "persistence/entities/related_db_entity.hpp"

#include <strings.h>

#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string secondary_name(const RELATIONSHIP& relationship) {
    return relationship.secondary_type().class_name_lowercase();
}

const IDENTIFIABLE* identifiable(const RELATIONSHIP& relationship) {
    return dynamic_cast<const IDENTIFIABLE*>(&relationship);
}
}  // namespace

void RELATED_DB_ENTITY::default_create() {
    relationships_.clear();
    DB_ENTITY::default_create();
    set_relationships();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db(), "not exists_in_db");
    check_related_invariants();
}

void RELATED_DB_ENTITY::check_related_invariants() const {
    invariant(!relationships_.empty(), "related_entity_has_at_least_one_relationship");
    invariant(to_json_relationships_level_index_ <= to_json_relationships_level_max + 1,
              "to_json_relationships_level_index <= to_json_relationships_level_max + 1");
}

void RELATED_DB_ENTITY::set_to_json_relationships_level_index(int value) {
    to_json_relationships_level_index_ = value;
    ensure(to_json_relationships_level_index_ == value, "to_json_relationships_level_index = v");
    // Checked at once: entities that hold each other must not recurse past the bound.
    check_related_invariants();
}

RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_type(std::string_view type_name) const {
    require(!type_name.empty(), "not a_type_s.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships_) {
        if (same_ignoring_case(secondary_name(*relationship), type_name)) return relationship.get();
    }
    return nullptr;
}

RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_type_identifiable(std::string_view type_name,
                                                                                   std::string_view identifier) const {
    require(!type_name.empty(), "not a_type_s.is_empty");
    require(!identifier.empty(), "not an_identifier.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships_) {
        std::string name = secondary_name(*relationship);
        logger().write_debug("relationship_where_secondary_is_type_identifiable:" + name +
                             "=>a_type_s:" + std::string(type_name));
        const IDENTIFIABLE* role = identifiable(*relationship);
        if (same_ignoring_case(name, type_name) && role != nullptr && role->identifier() == identifier) {
            return relationship.get();
        }
    }
    return nullptr;
}

RELATIONSHIP* RELATED_DB_ENTITY::relationship_where_secondary_is_identifiable(std::string_view identifier) const {
    require(!identifier.empty(), "not an_identifier.is_empty");
    for (const RELATIONSHIP_REF& relationship : relationships_) {
        const IDENTIFIABLE* role = identifiable(*relationship);
        if (role != nullptr && role->identifier() == identifier) return relationship.get();
    }
    return nullptr;
}

void RELATED_DB_ENTITY::set_relationship_loadable_from_resultset_list(const std::vector<RELATIONSHIP_REF>& list) {
    for (const RELATIONSHIP_REF& own : relationships_) {
        for (const RELATIONSHIP_REF& given : list) {
            if (own->is_types_equal(*given)) own->set_loadable_from_resultset(given->loadable_from_resultset());
        }
    }
}

void RELATED_DB_ENTITY::set_relationship_loadable_from_resultset(const RELATED_DB_ENTITY& other) {
    set_relationship_loadable_from_resultset_list(other.relationships_);
}

void RELATED_DB_ENTITY::write_related(JSON_VALUE& object, const std::string& name, DB_ENTITY& related) const {
    if (auto nested = dynamic_cast<RELATED_DB_ENTITY*>(&related)) {
        nested->set_to_json_relationships_level_index(to_json_relationships_level_index_ + 1);
    }
    require(object.member(name) == nullptr, "key_not_present");
    object.put(name, related.to_json());
}

JSON_VALUE RELATED_DB_ENTITY::to_json() {
    check_related_invariants();
    const int old_level = to_json_relationships_level_index_;
    JSON_VALUE object = DB_ENTITY::to_json();
    // Related entities are written one level deep: not by an entity written inside another.
    if (to_json_relationships_level_index_ != 1) {
        for (const RELATIONSHIP_REF& relationship : relationships_) {
            if (auto to_many = dynamic_cast<ONE_TO_MANY*>(relationship.get())) {
                JSON_VALUE array = JSON_VALUE::array();
                for (const ENTITY_REF& related : to_many->secondaries()) {
                    if (auto nested = dynamic_cast<RELATED_DB_ENTITY*>(related.get())) {
                        nested->set_to_json_relationships_level_index(to_json_relationships_level_index_ + 1);
                    }
                    array.push_back(related->to_json());
                }
                if (!array.items().empty()) {
                    std::string name = relationship->secondary_type().class_name_lowercase();
                    require(object.member(name) == nullptr, "key_not_present");
                    object.put(name, std::move(array));
                }
                continue;
            }
            auto to_one = dynamic_cast<TO_ONE*>(relationship.get());
            bool known = dynamic_cast<ONE_TO_ONE*>(relationship.get()) != nullptr ||
                         dynamic_cast<MANY_TO_ONE*>(relationship.get()) != nullptr;
            check(known && to_one != nullptr, "untreated_relationship");
            if (!to_one->secondary()) continue;
            const IDENTIFIABLE* role = identifiable(*relationship);
            std::string name = role != nullptr ? role->identifier() : to_one->secondary()->json_object_name();
            write_related(object, name, *to_one->secondary());
        }
    }
    to_json_relationships_level_index_ += 1;
    ensure(to_json_relationships_level_index_ == old_level + 1,
           "to_json_relationships_level_index = old to_json_relationships_level_index + 1");
    check_related_invariants();
    return object;
}

}  // namespace ewf
