#pragma once
// The columns an entity type exposes when another entity's query joins its table.
#include <string>
#include <vector>

namespace ewf {

class API_EXPORTABLE_ENTITY {
  public:
    virtual ~API_EXPORTABLE_ENTITY() = default;
    const std::vector<std::string>& api_exported_fields() const { return api_exported_fields_; }

  protected:
    // Creation: the list made anew and filled by the type.
    void default_create_exportable() {
        api_exported_fields_.clear();
        add_exported_fields();
    }
    virtual void add_exported_fields() = 0;
    std::vector<std::string>& exported_fields() { return api_exported_fields_; }

  private:
    std::vector<std::string> api_exported_fields_;
};

}  // namespace ewf
