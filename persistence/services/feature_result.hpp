#pragma once
// What a callable feature returns: an entity, a list of entities, a text, another object
// (named by its type), or nothing.
#include <memory>
#include <string>
#include <variant>

#include "persistence/entities/db_entity.hpp"
#include "persistence/relationships/to_many.hpp"

namespace ewf {

struct OTHER_RESULT {
    std::string type_name;
};

using FEATURE_RESULT =
    std::variant<std::monostate, ENTITY_REF, std::shared_ptr<ENTITY_LIST>, std::string, OTHER_RESULT>;

}  // namespace ewf
