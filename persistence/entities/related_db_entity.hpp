#pragma once
// An entity that declares relationships to other entity types, and writes the related
// entities into its JSON one level deep.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/entities/db_entity.hpp"
#include "persistence/relationships/relationship.hpp"

namespace ewf {

class RELATED_DB_ENTITY : public virtual DB_ENTITY {
  public:
    static constexpr int to_json_relationships_level_max = 1;

    void default_create() override;

    // The declared relationships; an entity made without them declares them now.
    const std::vector<RELATIONSHIP_REF>& relationships() const;
    void add_relationship(RELATIONSHIP_REF relationship) {
        relationships_.push_back(std::move(relationship));
    }

    const ENTITY_REF& to_add_dbe() const { return to_add_dbe_; }
    void set_to_add_dbe(ENTITY_REF entity) { to_add_dbe_ = std::move(entity); }

    int to_json_relationships_level_index() const { return to_json_relationships_level_index_; }
    void set_to_json_relationships_level_index(int value);

    // The first relationship of the given kind (conformance), or none.
    template <typename Kind>
    Kind* relationship_from_type_conformance() const {
        for (const RELATIONSHIP_REF& relationship : relationships()) {
            if (auto found = dynamic_cast<Kind*>(relationship.get())) return found;
        }
        return nullptr;
    }
    RELATIONSHIP* relationship_where_secondary_is_type(std::string_view type_name) const;
    RELATIONSHIP* relationship_where_secondary_is_type_identifiable(std::string_view type_name,
                                                                    std::string_view identifier) const;
    RELATIONSHIP* relationship_where_secondary_is_identifiable(std::string_view identifier) const;

    // Copies the loadable flag of every equal relationship of the list onto the own one.
    void set_relationship_loadable_from_resultset_list(const std::vector<RELATIONSHIP_REF>& list);
    void set_relationship_loadable_from_resultset(const RELATED_DB_ENTITY& other);

    JSON_VALUE to_json() override;
    // The text of to_json written as it goes: the related entities one after the other, so that
    // an entity with many of them (a measuring point after an import) builds no tree of them all.
    void write_json(std::string& out) override;

    // Own columns, then the related entities of the loadable relationships from the row.
    void set_from_db_service(const RESULT_ROW_SOURCE& source) override;
    void set_relationships_from_db_service(const RESULT_ROW_SOURCE& source);

  protected:
    // Declares the type's relationships, in the order JSON and row reading follow.
    virtual void set_relationships() = 0;

    // The creation without the declarations, for entities made in bulk from a few columns of
    // result rows: they are declared when something first asks for the relationships.
    void default_create_without_relationships();

    // A relationship of this entity's type to `secondary`, before its creation procedure.
    template <typename Kind>
    std::unique_ptr<Kind> new_relationship(const ENTITY_TYPE& secondary) const {
        auto relationship = std::make_unique<Kind>();
        relationship->set_types(entity_type(), secondary);
        return relationship;
    }

    void check_related_invariants() const;

  private:
    // The name under which a to-one relationship writes its related entity, or none when it has
    // none; fails "untreated_relationship" for a kind that is neither to-many nor to-one.
    static std::optional<std::string> to_one_member_name(RELATIONSHIP& relationship);
    // One level deeper than this entity: related entities do not write their own relationships.
    void nest(DB_ENTITY& related) const;
    void set_otm_relationship_from_db_service_impl(const RESULT_ROW_SOURCE& source,
                                                   RELATIONSHIP& relationship, const std::string& column,
                                                   const std::string& field, bool last);

    void declare_relationships();

    std::vector<RELATIONSHIP_REF> relationships_;
    ENTITY_REF to_add_dbe_;
    int to_json_relationships_level_index_ = 0;
    // Beside the level, in the same word: readings are held by the hundred thousand.
    bool relationships_declared_ = false;
};

}  // namespace ewf
