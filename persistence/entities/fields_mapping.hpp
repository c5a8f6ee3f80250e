#pragma once
// The columns of an entity in the order its type adds them; adding a column already present
// (same name, kind, value and entity) keeps the first.
#include <string_view>
#include <vector>

#include "persistence/entities/db_field.hpp"

namespace ewf {

class FIELDS_MAPPING {
  public:
    void add(DB_FIELD field);

    // The setter writes the entity that builds the mapping, even from a const query.
    template <typename Entity, typename Argument>
    void add(std::string name, const Entity& entity, void (Entity::*setter)(Argument),
             std::decay_t<Argument> current) {
        add(DB_FIELD::make(std::move(name), const_cast<Entity&>(entity), setter, std::move(current)));
    }

    const DB_FIELD* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }

    std::size_t count() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

  private:
    std::vector<DB_FIELD> fields_;
};

}  // namespace ewf
