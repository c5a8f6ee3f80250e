#pragma once
#include <string>
#include <vector>

#include "persistence/relationships/one_to.hpp"
#include "persistence/relationships/to_many.hpp"

namespace ewf {

// One primary, many secondaries whose table holds the primary's foreign key.
class ONE_TO_MANY : public ONE_TO, public TO_MANY {
  public:
    std::string_view kind_name() const override { return "ONE_TO_MANY"; }
    void default_create() override {
        ONE_TO::default_create();
        TO_MANY::default_create();
    }
    RELATIONSHIP_REF clone() const override { return RELATIONSHIP_REF(new ONE_TO_MANY(*this)); }

    // Select items of the secondary's exported columns under the join alias, key first.
    virtual std::vector<std::string> to_api_select_clauses() const;
};

}  // namespace ewf
