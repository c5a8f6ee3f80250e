#pragma once
// The role of a link to a type that serves in several roles, with its own foreign-key column.
#include <string>

namespace ewf {

class IDENTIFIABLE {
  public:
    virtual ~IDENTIFIABLE() = default;
    const std::string& identifier() const { return identifier_; }
    const std::string& foreign_key() const { return foreign_key_; }

  protected:
    void set_identification(std::string identifier, std::string foreign_key);

  private:
    std::string identifier_;
    std::string foreign_key_;
};

}  // namespace ewf
