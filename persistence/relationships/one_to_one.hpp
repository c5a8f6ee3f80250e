/*
 * A link with one primary and one secondary, each side kept by its own parent over a single shared
 * RELATIONSHIP base.
 */
#pragma once
#include "persistence/relationships/one_to.hpp"
#include "persistence/relationships/to_one.hpp"

namespace ewf {

class ONE_TO_ONE : public ONE_TO, public TO_ONE {
  public:
    std::string_view kind_name() const override { return "ONE_TO_ONE"; }
    // Two parents override the virtual base's function, so this class must supply the final
    // version and run both.
    void default_create() override {
        ONE_TO::default_create();
        TO_ONE::default_create();
    }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new ONE_TO_ONE(*this)); }
};

}  // namespace ewf
