/*
 * Copies an entity graph by recursion: a twin is made from the entity's type, its columns are
 * carried over through the field mapping, and the entities in its relationships are then copied
 * the same way. The map from original to twin lasts as long as the object, so separate calls on
 * one instance share twins. It is keyed by address, so the originals must stay alive while the
 * instance is in use.
 */
#include "persistence/relationships/entity_graph_copy.hpp"

#include "persistence/entities/related_db_entity.hpp"
#include "persistence/relationships/to_many.hpp"
#include "persistence/relationships/to_one.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

ENTITY_REF ENTITY_GRAPH_COPY::copy(const ENTITY_REF& entity) {
    if (entity == nullptr) return nullptr;
    if (auto found = copies_.find(entity.get()); found != copies_.end()) return found->second;
    ENTITY_REF twin = entity->entity_type().make_default();
    // Recorded before the relationships are followed: if A holds B and B holds A, copying B finds
    // A's twin here instead of recursing without end.
    copies_.emplace(entity.get(), twin);
    const FIELDS_MAPPING from = entity->fields_mapping();
    const FIELDS_MAPPING to = twin->fields_mapping();
    // The two mappings are walked in step, so a type must list its fields in the same order for
    // every instance.
    auto field = to.begin();
    for (const DB_FIELD& source : from) {
        check(field != to.end() && field->db_field_name() == source.db_field_name(), "same_mapping");
        field->call_setter(source.value_to_set());
        ++field;
    }
    auto related = dynamic_cast<const RELATED_DB_ENTITY*>(entity.get());
    auto related_twin = dynamic_cast<RELATED_DB_ENTITY*>(twin.get());
    if (related != nullptr && related_twin != nullptr) {
        check(related->relationships().size() == related_twin->relationships().size(), "same_relationships");
        // Relationships are paired by position, not by name or type.
        for (std::size_t i = 0; i < related->relationships().size(); ++i) {
            copy_related(*related->relationships()[i], *related_twin->relationships()[i]);
        }
    }
    return twin;
}

RELATIONSHIP_REF ENTITY_GRAPH_COPY::copy(const RELATIONSHIP& relationship) {
    // The clone still holds the original's related entities until copy_related replaces them with
    // twins.
    RELATIONSHIP_REF twin = relationship.clone();
    copy_related(relationship, *twin);
    return twin;
}

void ENTITY_GRAPH_COPY::copy_related(const RELATIONSHIP& from, RELATIONSHIP& to) {
    to.set_loadable_from_resultset(from.loadable_from_resultset());
    if (auto one = dynamic_cast<const TO_ONE*>(&from)) {
        dynamic_cast<TO_ONE&>(to).set_secondary(copy(one->secondary()));
    }
    if (auto many = dynamic_cast<const TO_MANY*>(&from)) {
        // The original order is kept, and an entity listed twice gives the same twin twice.
        auto list = std::make_shared<ENTITY_LIST>();
        list->reserve(many->secondaries().size());
        for (const ENTITY_REF& secondary : many->secondaries()) list->push_back(copy(secondary));
        dynamic_cast<TO_MANY&>(to).set_secondaries(std::move(list));
    }
}

}  // namespace ewf
