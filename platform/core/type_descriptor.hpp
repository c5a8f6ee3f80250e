#pragma once
// Run-time type names are data: logs, tables and URLs use the system's class names,
// never typeid. Generic instances are named "DB_SERVICE [COMPANY]".
#include <initializer_list>
#include <string>
#include <string_view>

namespace ewf {

struct TYPE_DESCRIPTOR {
    std::string_view class_name;
    const TYPE_DESCRIPTOR* parent = nullptr;

    // True when this type is `other` or inherits from it.
    bool conforms_to(const TYPE_DESCRIPTOR& other) const;
};

// "BASE [P1, P2]"; the plain base name when there are no parameters.
std::string generic_type_name(std::string_view base, std::initializer_list<std::string_view> parameters);

}  // namespace ewf
