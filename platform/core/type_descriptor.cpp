/*
 * Answers inheritance by climbing the parent links and spells the names of generic types.
 */
#include "platform/core/type_descriptor.hpp"

namespace ewf {

bool TYPE_DESCRIPTOR::conforms_to(const TYPE_DESCRIPTOR& other) const {
    for (const TYPE_DESCRIPTOR* type = this; type != nullptr; type = type->parent) {
        // Identity is the descriptor's address: a second descriptor with the same class_name would
        // not match.
        if (type == &other) return true;
    }
    return false;
}

std::string generic_type_name(std::string_view base, std::initializer_list<std::string_view> parameters) {
    std::string name(base);
    if (parameters.size() == 0) return name;
    name += " [";
    bool first = true;
    for (std::string_view parameter : parameters) {
        if (!first) name += ", ";
        name += parameter;
        first = false;
    }
    name += "]";
    return name;
}

}  // namespace ewf
