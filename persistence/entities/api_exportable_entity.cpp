/*
 * Looks up the exported column list by dynamic type, has the first instance fill it, and answers
 * an empty list until default_create_exportable() has run.
 */
#include "persistence/entities/api_exportable_entity.hpp"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ewf {

const std::vector<std::string>& API_EXPORTABLE_ENTITY::api_exported_fields() const {
    static const std::vector<std::string> none;
    return api_exported_fields_ ? *api_exported_fields_ : none;
}

void API_EXPORTABLE_ENTITY::default_create_exportable() {
    // One list per dynamic type, for the process (one thread).
    static std::unordered_map<std::type_index, std::unique_ptr<std::vector<std::string>>> known;
    // Must run after construction: inside a base constructor typeid(*this) names the base, not the
    // entity's own type.
    std::unique_ptr<std::vector<std::string>>& list = known[std::type_index(typeid(*this))];
    const bool first = list == nullptr;
    if (first) list = std::make_unique<std::vector<std::string>>();
    api_exported_fields_ = list.get();
    // Comes after the assignment because add_exported_fields() appends through exported_fields(),
    // which dereferences that pointer.
    if (first) add_exported_fields();
}

}  // namespace ewf
