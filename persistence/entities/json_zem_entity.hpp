#pragma once
// The JSON face of an entity: the columns that its JSON leaves out.
#include <string>
#include <vector>

#include "platform/core/lazy_list.hpp"

namespace ewf {

class JSON_ZEM_ENTITY {
  public:
    virtual ~JSON_ZEM_ENTITY() = default;

    const std::vector<std::string>& unexported_field_names() const { return unexported_field_names_.items(); }
    std::vector<std::string>& unexported_field_names() { return unexported_field_names_.items(); }

  protected:
    void default_create_json() { unexported_field_names_.clear(); }

  private:
    LAZY_LIST<std::string> unexported_field_names_;
};

}  // namespace ewf
