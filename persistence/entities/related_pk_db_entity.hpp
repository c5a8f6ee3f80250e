#pragma once
// The keyed entity with relationships: every entity type that has a route. The key part is a
// virtual base, so that a type inheriting another keyed type too (an electricity invoice is an
// invoice) holds one key.
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"

namespace ewf {

class DB_CONNECTION;
class SQL_QUERY;

class RELATED_PK_DB_ENTITY : public virtual PK_DB_ENTITY, public RELATED_DB_ENTITY {
  public:
    void default_create() override;

    // The related reading, then the own columns once more with the key check.
    void set_from_db_service(const RESULT_ROW_SOURCE& source) override;

    // Loads the one-to-many relationships to `secondary_type` with a query of their own: the
    // related rows whose foreign key is this entity's key, or that a join-table row links to it.
    void load_relationship(const ENTITY_TYPE& secondary_type, DB_CONNECTION& connection);

    // Columns, then the to-one relationships named by members holding an object with an "id".
    void set_from_json(std::string_view json_text) override;
    void load_relationship_from_json_obj(const JSON_VALUE& object, RELATIONSHIP& relationship);

    bool valid_for_insert() const override;
    bool valid_for_update() const override { return PK_DB_ENTITY::valid_for_update(); }
    bool valid_for_delete() const override { return PK_DB_ENTITY::valid_for_delete(); }

  protected:
    // The creation without the relationship declarations (made on first use), for entities
    // made in bulk from a few columns of result rows.
    void default_create_without_relationships();

  private:
    std::shared_ptr<SQL_QUERY> secondaries_query(const RELATIONSHIP& relationship,
                                                 const ENTITY_REF& secondary_prototype) const;
};

}  // namespace ewf
