#pragma once
// The descriptor of an entity type: its class name and parent (conformance, printed names),
// its table, and how to make a default instance. One per entity class.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/type_descriptor.hpp"

namespace ewf {

class DB_ENTITY;

struct ENTITY_TYPE {
    TYPE_DESCRIPTOR type;
    // Empty: the class name in lower case.
    std::string_view table_name_override;
    // A new instance after its creation procedure (default_create).
    std::shared_ptr<DB_ENTITY> (*make_default)() = nullptr;

    std::string_view class_name() const { return type.class_name; }
    std::string class_name_lowercase() const;
    std::string table_name() const;
    bool conforms_to(const ENTITY_TYPE& other) const { return type.conforms_to(other.type); }
};

}  // namespace ewf
