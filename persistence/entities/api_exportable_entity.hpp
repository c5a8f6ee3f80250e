#pragma once
// The columns an entity type exposes when another entity's query joins its table. The list is
// the same for every instance of a type: the first instance of each type builds it, and every
// later one shares it (entities of a large import hold no copy of their own).
#include <memory>
#include <string>
#include <vector>

namespace ewf {

class API_EXPORTABLE_ENTITY {
  public:
    virtual ~API_EXPORTABLE_ENTITY() = default;
    const std::vector<std::string>& api_exported_fields() const;

  protected:
    // Creation: the type's list, made by `add_exported_fields` the first time.
    void default_create_exportable();
    // Appends the type's columns to exported_fields(); the same ones for every instance.
    virtual void add_exported_fields() = 0;
    std::vector<std::string>& exported_fields() { return *api_exported_fields_; }

  private:
    // None until the creation procedure has run.
    std::shared_ptr<std::vector<std::string>> api_exported_fields_;
};

}  // namespace ewf
