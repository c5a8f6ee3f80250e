#pragma once
// A deep copy of entities and of the related entities their relationships hold, each entity
// copied once (entities that hold each other stay linked in the copy), none shared with the
// original.
#include <unordered_map>

#include "persistence/relationships/relationship.hpp"

namespace ewf {

class ENTITY_GRAPH_COPY {
  public:
    // A new entity of the same type with the same column values, and copies of its related
    // entities in its own relationships.
    ENTITY_REF copy(const ENTITY_REF& entity);
    // A copy of the relationship holding copies of its related entities; its primary stays.
    RELATIONSHIP_REF copy(const RELATIONSHIP& relationship);

  private:
    void copy_related(const RELATIONSHIP& from, RELATIONSHIP& to);

    std::unordered_map<const DB_ENTITY*, ENTITY_REF> copies_;
};

}  // namespace ewf
