// The named features of a service: "selected", and keeping a feature's result. Calling a
// feature reads a REST request: that operation is defined with the request (rest/).
#include <charconv>

#include "base/app_configuration.hpp"
#include "persistence/services/db_service.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

ENTITY_REF DB_SERVICE::selected(REST_REQUEST&) {
    // The class name, not the table: "zem_event" for events.
    std::optional<std::string> setting =
        APP_CONFIGURATION::app_instance().selected_entity_primary_key(entity_type().class_name_lowercase());
    if (!setting) return nullptr;
    std::int64_t key = 0;
    const char* end = setting->data() + setting->size();
    auto [ptr, ec] = std::from_chars(setting->data(), end, key);
    require(!setting->empty() && ec == std::errc() && ptr == end, "is_integer_64");
    if (key == -1) {
        load_last_from_primary_key();
    } else {
        load_from_primary_key(key);
    }
    return has_error() ? nullptr : item();
}

void DB_SERVICE::keep_feature_result(const std::string& name, FEATURE_RESULT result) {
    if (auto entity = std::get_if<ENTITY_REF>(&result);
        entity != nullptr && *entity != nullptr && (*entity)->entity_type().conforms_to(entity_type())) {
        wipe_items();
        set_item(*entity);
    } else if (auto list = std::get_if<std::shared_ptr<ENTITY_LIST>>(&result);
               list != nullptr && *list != nullptr) {
        items_ = *list;
        item_.reset();
    } else if (auto text = std::get_if<std::string>(&result)) {
        callable_feature_result_ = *text;
    } else if (auto other = std::get_if<OTHER_RESULT>(&result)) {
        logger().write_warning("call_associated_feature--> feature '" + name +
                               "' could not process result of function, type is " + other->type_name);
    } else if (auto foreign = std::get_if<ENTITY_REF>(&result); foreign != nullptr && *foreign != nullptr) {
        logger().write_warning("call_associated_feature--> feature '" + name +
                               "' could not process result of function, type is " +
                               (*foreign)->class_for_logger());
    } else {
        logger().write_warning("call_associated_feature--> feature '" + name + "' did not return any result");
    }
}

}  // namespace ewf
