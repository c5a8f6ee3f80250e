#pragma once
// A POST body calling a service feature, kept alive with the REST request read from it, for
// tests that call features on a service directly.
#include <memory>
#include <string>
#include <vector>

#include "platform/web/wsf_request.hpp"
#include "rest/rest_request.hpp"

namespace ewf::test {

class FEATURE_CALL {
  public:
    // `arguments` are JSON texts ("\"7\"", "7", "[1,2]"), written as "arg1", "arg2", ...;
    // `prototype` is the calling entity, `path` the base path of its type.
    FEATURE_CALL(const std::string& feature, const std::vector<std::string>& arguments, ENTITY_REF prototype,
                 const std::string& path);

    REST_REQUEST& operator*() const { return *rest_; }
    REST_REQUEST* operator->() const { return rest_.get(); }

  private:
    std::unique_ptr<WSF_REQUEST> web_;
    REST_REQUEST_REF rest_;
};

}  // namespace ewf::test
