/*
 * Enters a service's record-selection routine in its table of callable features under a fixed
 * name, and leaves the routine itself to heirs.
 */
#pragma once
#include <string_view>

#include "persistence/services/featured_service.hpp"

namespace ewf {

// Every service answers "selected": the record the configuration designates.
class SELECTABLE_SERVICE : public FEATURED_SERVICE {
  public:
    static constexpr std::string_view selected_feature_name = "selected";

    virtual ENTITY_REF selected(REST_REQUEST& request) = 0;

  protected:
    void set_callable_features() override {
        // The parent's version empties the table, so it must run before the entry is added.
        FEATURED_SERVICE::set_callable_features();
        add_callable_feature(std::string(selected_feature_name),
                             [this](REST_REQUEST& request) -> FEATURE_RESULT { return selected(request); });
    }
};

}  // namespace ewf
