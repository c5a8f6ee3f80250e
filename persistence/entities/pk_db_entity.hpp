#pragma once
// An entity with a 64-bit key in the column "id": 0 until stored.
#include <cstdint>

#include "persistence/entities/db_entity.hpp"

namespace ewf {

class PK_DB_ENTITY : public virtual DB_ENTITY {
  public:
    static constexpr std::string_view primary_key_field_name = "id";

    std::int64_t primary_key() const { return primary_key_; }
    void set_primary_key(std::int64_t value);
    static bool valid_primary_key(std::int64_t key) { return key >= 0; }

    FIELDS_MAPPING fields_mapping() const override;
    void set_from_db_service(const RESULT_ROW_SOURCE& source) override;

    // The key is not randomized; a random entity for insert gets key 0.
    void set_random_for_update() override;
    void set_random_for_insert() override;

    bool valid_for_insert() const override { return primary_key_ == 0; }
    bool valid_for_update() const override { return primary_key_ > 0; }
    bool valid_for_delete() const override { return primary_key_ > 0; }
    virtual std::string sequence_name() const { return table_name(); }

  protected:
    void check_not_both_valid() const;

  private:
    std::int64_t primary_key_ = 0;
};

// Creation with a key: the key is set first, then the type's own creation (which leaves it).
template <typename Entity>
std::shared_ptr<Entity> make_entity_with_key(std::int64_t key) {
    require(PK_DB_ENTITY::valid_primary_key(key), "valid_primary_key");
    auto entity = std::make_shared<Entity>();
    entity->set_primary_key(key);
    entity->default_create();
    return entity;
}

}  // namespace ewf
