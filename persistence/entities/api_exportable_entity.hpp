#pragma once
// The columns an entity type exposes when another entity's query joins its table. The list is
// filled by the type when first asked for: entities read in bulk never build it.
#include <string>
#include <vector>

namespace ewf {

class API_EXPORTABLE_ENTITY {
  public:
    virtual ~API_EXPORTABLE_ENTITY() = default;
    const std::vector<std::string>& api_exported_fields() const {
        if (!exported_fields_added_) {
            // The entity itself is never const: only its list is made late.
            auto& self = const_cast<API_EXPORTABLE_ENTITY&>(*this);
            self.exported_fields_added_ = true;
            self.add_exported_fields();
        }
        return api_exported_fields_;
    }

  protected:
    // Creation: the list made anew, to be filled by the type on first use.
    void default_create_exportable() {
        api_exported_fields_.clear();
        exported_fields_added_ = false;
    }
    virtual void add_exported_fields() = 0;
    std::vector<std::string>& exported_fields() { return api_exported_fields_; }

  private:
    std::vector<std::string> api_exported_fields_;
    bool exported_fields_added_ = false;
};

}  // namespace ewf
