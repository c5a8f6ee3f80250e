#pragma once
// The descriptor of an entity type: its class name and parent (conformance, printed names),
// its table, and how to make a default instance. One per entity class. What is the same for
// every instance of the type (its names, the names of its mapped columns) is worked out once per
// process and kept with the descriptor.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/type_descriptor.hpp"

namespace ewf {

class DB_ENTITY;
struct ENTITY_TYPE_SHAPE;

struct ENTITY_TYPE {
    TYPE_DESCRIPTOR type;
    // Empty: the class name in lower case.
    std::string_view table_name_override;
    // A new instance after its creation procedure (default_create).
    std::shared_ptr<DB_ENTITY> (*make_default)() = nullptr;

    std::string_view class_name() const { return type.class_name; }
    const std::string& class_name_lowercase() const;
    const std::string& table_name() const;
    bool conforms_to(const ENTITY_TYPE& other) const { return type.conforms_to(other.type); }

    // The names of the type's mapped columns in mapping order, and those of them that end in
    // "_id": the same for every instance, taken from the first one that asks.
    const std::vector<std::string>& field_names(const DB_ENTITY& instance) const;
    const std::vector<std::string>& key_field_names(const DB_ENTITY& instance) const;

    // Filled on first use (one thread per process).
    mutable std::shared_ptr<ENTITY_TYPE_SHAPE> shape{};

  private:
    ENTITY_TYPE_SHAPE& known_shape() const;
};

}  // namespace ewf
