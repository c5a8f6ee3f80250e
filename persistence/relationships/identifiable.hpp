#pragma once
// The role of a link to a type that serves in several roles, with its own foreign-key column.
#include <string>

#include "persistence/relationships/interned_name.hpp"

namespace ewf {

class IDENTIFIABLE {
  public:
    virtual ~IDENTIFIABLE() = default;
    const std::string& identifier() const { return *identifier_; }
    const std::string& foreign_key() const { return *foreign_key_; }

  protected:
    void set_identification(std::string identifier, std::string foreign_key);

  private:
    // Interned: the same names for every entity of a type.
    const std::string* identifier_ = &interned_name("");
    const std::string* foreign_key_ = &interned_name("");
};

}  // namespace ewf
