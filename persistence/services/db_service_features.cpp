// The named features of a service: "selected", and keeping a feature's result. Calling a
// feature reads a REST request: that operation is defined with the request (rest/).

#include "base/app_configuration.hpp"
#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/type_descriptor.hpp"
#include "platform/core/whole_number.hpp"

namespace ewf {

ENTITY_REF DB_SERVICE::selected(REST_REQUEST&) {
    // The class name, not the table: "zem_event" for events.
    std::optional<std::string> setting =
        APP_CONFIGURATION::app_instance().selected_entity_primary_key(entity_type().class_name_lowercase());
    if (!setting) return nullptr;
    const std::optional<std::int64_t> found = whole_number<std::int64_t>(*setting);
    require(found.has_value(), "is_integer_64");
    const std::int64_t key = *found;
    if (key == -1) {
        load_last_from_primary_key();
    } else {
        load_from_primary_key(key);
    }
    return has_error() ? nullptr : item();
}

namespace {
// A list holds entities of the type when each of its elements conforms to it; an empty list
// holds nothing of another type.
bool list_of_type(const ENTITY_LIST& list, const ENTITY_TYPE& type) {
    for (const ENTITY_REF& entity : list) {
        if (entity == nullptr || !entity->entity_type().conforms_to(type)) return false;
    }
    return true;
}

std::string list_type_name(const ENTITY_LIST& list) {
    for (const ENTITY_REF& entity : list) {
        if (entity != nullptr)
            return generic_type_name("ZEM_LINKED_LIST", {entity->entity_type().class_name()});
    }
    return "ZEM_LINKED_LIST";
}
}  // namespace

void DB_SERVICE::keep_feature_result(const std::string& name, FEATURE_RESULT result) {
    std::string other_type;
    if (auto entity = std::get_if<ENTITY_REF>(&result); entity != nullptr && *entity != nullptr) {
        if ((*entity)->entity_type().conforms_to(entity_type())) {
            wipe_items();
            set_item(*entity);
            return;
        }
        other_type = (*entity)->class_for_logger();
    } else if (auto list = std::get_if<std::shared_ptr<ENTITY_LIST>>(&result);
               list != nullptr && *list != nullptr) {
        if (list_of_type(**list, entity_type())) {
            // The feature's list becomes the contents of the service's one list.
            if (*list != items_) *items_ = **list;
            item_.reset();
            return;
        }
        other_type = list_type_name(**list);
    } else if (auto text = std::get_if<std::string>(&result)) {
        callable_feature_result_ = *text;
        return;
    } else if (auto other = std::get_if<OTHER_RESULT>(&result)) {
        other_type = other->type_name;
    }
    if (other_type.empty()) {
        logger().write_warning("call_associated_feature--> feature '" + name + "' did not return any result");
    } else {
        logger().write_warning("call_associated_feature--> feature '" + name +
                               "' could not process result of function, type is " + other_type);
    }
}

}  // namespace ewf
