/*
 * Declares the company entity as plain values behind checked setters, plus two links that are
 * reached through getters returning references. The persistence layer works through the overrides:
 * the descriptor identifies the type, the mapping connects names to setters, and set_relationships
 * registers the links.
 */
#pragma once
// A company: contact and billing texts, its tax number and its billing city (an enumerate).
// Its branches point at it; stored in "company".
#include <string>

#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/related_pk_db_entity.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/values/rut.hpp"
#include "reference/relationship_field.hpp"

namespace ewf {

class COMPANY : public RELATED_PK_DB_ENTITY, public API_EXPORTABLE_ENTITY {
  public:
    // Names the billing city link and its foreign key; the .cpp passes both when it builds the
    // link, so a change here changes how the link is identified.
    static constexpr std::string_view billing_city_identifier = "billing_city";
    static constexpr std::string_view billing_city_foreign_key = "billing_city_id";

    static const ENTITY_TYPE& descriptor();
    const ENTITY_TYPE& entity_type() const override { return descriptor(); }

    void default_create() override;
    FIELDS_MAPPING fields_mapping() const override;

    // The getters return references into this object: they last no longer than the company and
    // show later changes by a setter.
    const std::string& name() const { return name_; }
    const std::string& main_email() const { return main_email_; }
    const std::string& main_phone() const { return main_phone_; }
    const RUT& rut() const { return rut_; }
    const std::string& billing_chapter() const { return billing_chapter_; }
    const std::string& billing_address() const { return billing_address_; }

    void set_name(const std::string& v);
    void set_main_email(const std::string& v);
    void set_main_phone(const std::string& v);
    void set_rut(const RUT& v);
    void set_billing_chapter(const std::string& v);
    void set_billing_address(const std::string& v);

    // Not const, because a call may have to build the link first.
    ONE_TO_MANY& branches_relationship();
    IDENTIFIABLE_MANY_TO_ONE& billing_city_relationship();

  protected:
    void set_relationships() override;
    void add_exported_fields() override;

  private:
    std::string name_;
    std::string main_email_;
    std::string main_phone_;
    RUT rut_;
    std::string billing_chapter_;
    std::string billing_address_;
    // These fields can point into the entity's relationship list, so they must be reset whenever
    // that list is rebuilt.
    RELATIONSHIP_FIELD<ONE_TO_MANY> branches_;
    RELATIONSHIP_FIELD<IDENTIFIABLE_MANY_TO_ONE> billing_city_;
};

using COMPANY_REF = std::shared_ptr<COMPANY>;

}  // namespace ewf
