#pragma once
#include "persistence/relationships/many_to.hpp"
#include "persistence/relationships/to_one.hpp"

namespace ewf {

// Many primaries, one secondary whose key the primary's table holds.
class MANY_TO_ONE : public MANY_TO, public TO_ONE {
  public:
    std::string_view kind_name() const override { return "MANY_TO_ONE"; }
    void default_create() override {
        MANY_TO::default_create();
        TO_ONE::default_create();
    }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new MANY_TO_ONE(*this)); }
};

}  // namespace ewf
