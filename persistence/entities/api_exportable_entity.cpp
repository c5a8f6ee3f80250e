#include "persistence/entities/api_exportable_entity.hpp"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/contract.hpp"

namespace ewf {

const std::vector<std::string>& API_EXPORTABLE_ENTITY::api_exported_fields() const {
    static const std::vector<std::string> none;
    return api_exported_fields_ ? *api_exported_fields_ : none;
}

void API_EXPORTABLE_ENTITY::default_create_exportable() {
    // One list per dynamic type, for the process (one thread).
    static std::unordered_map<std::type_index, std::unique_ptr<std::vector<std::string>>> known;
    auto [entry, added] = known.try_emplace(std::type_index(typeid(*this)));
    api_exported_fields_ = nullptr;
    if (added) {
        entry->second = std::make_unique<std::vector<std::string>>();
        api_exported_fields_ = entry->second.get();
        require(api_exported_fields_ != nullptr, "created_api_exported_fields");
        add_exported_fields();
    } else {
        api_exported_fields_ = entry->second.get();
    }
}

}  // namespace ewf
