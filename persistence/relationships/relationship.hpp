#pragma once
// One declared link from a primary entity type to a secondary one. The kinds combine the
// sides below by inheritance (ONE_TO_MANY is ONE_TO and TO_MANY, ...), so "is a MANY_TO_ONE"
// is a conformance test, as the services ask it.
#include <memory>
#include <string>
#include <string_view>

#include "base/fallible.hpp"
#include "persistence/entities/db_entity.hpp"
#include "persistence/entities/entity_type.hpp"

namespace ewf {

class RELATIONSHIP : public FALLIBLE {
  public:
    ~RELATIONSHIP() override = default;

    // The class name of the relationship kind, e.g. "MANY_TO_ONE".
    virtual std::string_view kind_name() const = 0;
    // "MANY_TO_ONE [BRANCH, COMPANY]"
    std::string class_for_logger() const override;

    const ENTITY_TYPE& primary_type() const { return *primary_type_; }
    const ENTITY_TYPE& secondary_type() const { return *secondary_type_; }

    bool secondary_required() const { return secondary_required_; }
    bool loadable_from_resultset() const { return loadable_from_resultset_; }
    void set_loadable_from_resultset(bool value);

    std::string primary_foreign_key() const;
    std::string secondary_foreign_key() const;

    // New default instances on every call.
    ENTITY_REF primary_prototype() const { return primary_type_->make_default(); }
    ENTITY_REF secondary_prototype() const { return secondary_type_->make_default(); }
    ENTITY_REF default_secondary() const { return secondary_prototype(); }

    std::string secondary_join_alias() const;
    std::string secondary_join_as_field_name(std::string_view column) const;

    bool is_types_equal(const RELATIONSHIP& other) const;

    std::string out() const override;

    // A copy holding the same related entities; its flags and lists are its own.
    virtual std::unique_ptr<RELATIONSHIP> clone() const = 0;

    // Creation procedure; heirs extend it and run their parents' first.
    virtual void default_create();

    // Sets the two entity types; the factories call it before the creation procedure.
    void set_types(const ENTITY_TYPE& primary, const ENTITY_TYPE& secondary) {
        primary_type_ = &primary;
        secondary_type_ = &secondary;
    }

  protected:
    RELATIONSHIP() = default;
    RELATIONSHIP(const RELATIONSHIP&) = default;
    void set_secondary_required(bool value) { secondary_required_ = value; }

  private:
    const ENTITY_TYPE* primary_type_ = nullptr;
    const ENTITY_TYPE* secondary_type_ = nullptr;
    bool secondary_required_ = false;
    bool loadable_from_resultset_ = false;
};

using RELATIONSHIP_REF = std::unique_ptr<RELATIONSHIP>;

}  // namespace ewf
