#include "persistence/entities/api_exportable_entity.hpp"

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
    static std::unordered_map<std::type_index, std::shared_ptr<std::vector<std::string>>> known;
    auto [entry, added] = known.try_emplace(std::type_index(typeid(*this)));
    if (added) {
        api_exported_fields_ = std::make_shared<std::vector<std::string>>();
        require(api_exported_fields_ != nullptr, "created_api_exported_fields");
        add_exported_fields();
        entry->second = api_exported_fields_;
    } else {
        api_exported_fields_ = entry->second;
    }
}

}  // namespace ewf
