#pragma once
// A named node of a category tree, stored in "enumerate". A node without parent is a
// category; the rows of this one table serve every closed list of values (event statuses,
// cities, electricity types, measuring point types, reading indexes).
#include <cstdint>
#include <memory>
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/many_to_one.hpp"

namespace ewf {

class ENUMERATE : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    static constexpr std::string_view name_field_name = "name";
    // The parent column: the referenced class in lower case and "_id".
    static constexpr std::string_view category_foreign_key_field_name = "enumerate_id";
    // Result columns of the category-name query only; never columns of the table.
    static constexpr std::string_view category_name_field_name = "category_name";
    static constexpr std::string_view category_id_field_name = "category_id";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    const std::string& name() const { return name_; }
    void set_name(const std::string& v);

    // The link to the parent, made and registered on first access.
    MANY_TO_ONE& category_relationship();
    // The parent, or none for a root (also while the entity is being created).
    std::shared_ptr<ENUMERATE> category() const;
    // The parent's key, 0 without parent.
    std::int64_t category_id() const;

    // None removes the parent.
    void set_category(std::shared_ptr<ENUMERATE> v);
    // Builds the parent in place: a row or body holding the parent's key and name, in either
    // order, leaves one parent carrying both. A value of 0 or less keeps whatever is there.
    void set_category_id(std::int64_t v);
    void set_category_name(const std::string& v);

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    const MANY_TO_ONE* existing_category_relationship() const;
    // A new enumerate of this one's own type, attached as parent.
    ENUMERATE& attach_new_category();

    std::string name_;
};

using ENUMERATE_REF = std::shared_ptr<ENUMERATE>;

}  // namespace ewf
