#pragma once
// The named functions of a service that a request body can call.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "persistence/services/feature_result.hpp"

namespace ewf {

class REST_REQUEST;

class FEATURED_SERVICE {
  public:
    using feature = std::function<FEATURE_RESULT(REST_REQUEST&)>;
    using feature_table = std::map<std::string, feature, std::less<>>;

    virtual ~FEATURED_SERVICE() = default;
    const feature_table& callable_features() const { return callable_features_; }

  protected:
    // The table made anew; heirs run their parent's version, then add their entries.
    virtual void set_callable_features() { callable_features_.clear(); }
    // An entry under a name already present is ignored.
    void add_callable_feature(std::string name, feature function) {
        callable_features_.emplace(std::move(name), std::move(function));
    }
    // An entry that calls `routine` on `service` (the heir adding it).
    template <typename Service, typename Result>
    void add_callable_feature(std::string_view name, Service* service,
                              Result (Service::*routine)(REST_REQUEST&)) {
        add_callable_feature(std::string(name), [service, routine](REST_REQUEST& request) -> FEATURE_RESULT {
            return (service->*routine)(request);
        });
    }

  private:
    feature_table callable_features_;
};

}  // namespace ewf
