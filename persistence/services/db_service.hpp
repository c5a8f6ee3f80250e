#pragma once
// The database service of one entity type: loads rows into entities, stores entities and
// their related rows, and calls its named features. One per entity type and request.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/connection/db_service_operations.hpp"
#include "persistence/entities/result_row.hpp"
#include "persistence/relationships/to_many.hpp"
#include "persistence/services/selectable_service.hpp"
#include "persistence/sql/composed_sql_query.hpp"
#include "persistence/sql/db_request.hpp"
#include "persistence/sql/sql_modify.hpp"
#include "persistence/sql/string_sql_query.hpp"

namespace ewf {

class REST_REQUEST;

class DB_SERVICE : public DB_SERVICE_OPERATIONS,
                   public SELECTABLE_SERVICE,
                   public ODBC_ROW_ACTION,
                   public RESULT_ROW_SOURCE {
  public:
    // A generic service of the entity type on a connected connection.
    static std::unique_ptr<DB_SERVICE> make_service(const ENTITY_TYPE& entity_type,
                                                    DB_CONNECTION& connection);

    DB_SERVICE(const DB_SERVICE&) = delete;
    DB_SERVICE& operator=(const DB_SERVICE&) = delete;

    // "DB_SERVICE [COMPANY]"; dedicated services give their own class name.
    std::string class_for_logger() const override;
    virtual std::string_view service_class_name() const { return "DB_SERVICE"; }
    const ENTITY_TYPE& entity_type() const { return *entity_type_; }

    // State.
    const ENTITY_REF& item() const { return item_; }
    void set_item(ENTITY_REF value);
    const ENTITY_REF& item_prototype_ref() const { return item_prototype_; }
    const DB_ENTITY* item_prototype() const override { return item_prototype_.get(); }
    void set_item_prototype(ENTITY_REF value);
    const ENTITY_LIST& items() const { return *items_; }
    const std::shared_ptr<ENTITY_LIST>& items_list() const { return items_; }
    const std::optional<std::string>& callable_feature_result() const { return callable_feature_result_; }
    const std::vector<std::string>* last_column_names() const override { return &last_column_names_; }
    const RESULT_ROW* current_row() const override;
    bool insert_if_not_exists() const { return insert_if_not_exists_; }
    void set_insert_if_not_exists(bool value);
    bool next_resultset_is_no_item() const { return next_resultset_is_no_item_; }
    std::int64_t last_inserted_id() const { return last_inserted_id_; }
    bool is_multirow_resultset() const { return is_multirow_resultset_; }
    void set_is_multirow_resultset(bool value) { is_multirow_resultset_ = value; }

    void wipe_items();
    void wipe_all_items();
    void set_last_error(ZEM_ERROR_REF error) override;
    void set_last_error_from_fallible(const FALLIBLE& other) override;
    bool ready_for_select() const { return !has_error(); }
    bool items_all_emtpy() const { return items_->empty() && !item_; }

    // Row callbacks of the query object.
    void start() override;
    void execute() override;
    void execute_impl();

    std::optional<FIELD_VALUE> data_from_column_name(const std::string& name) const override;
    std::optional<FIELD_VALUE> current_result_data_from_column_name(const std::string& name) const;

    // Loads.
    void load_entities(const SQL_QUERY& query);
    void load_all();
    std::shared_ptr<STRING_SQL_QUERY> select_query_from_primary_key_query(std::int64_t key) const;
    void load_from_primary_key(std::int64_t key);
    void load_last_from_primary_key();
    static std::vector<std::int64_t> ids_list_from_string(std::string& text);

    // Loads with the related entities of a request's relationships.
    void load_with_relationships(const DB_REQUEST& request);
    void load_without_relationships(const DB_REQUEST& request);
    std::shared_ptr<COMPOSED_SQL_QUERY> query_from_relationships(const DB_REQUEST& request);
    void set_query_from_relationships(COMPOSED_SQL_QUERY& query,
                                      const std::vector<RELATIONSHIP_REF>& relationships) const;

    // Storing.
    void create_or_update_entity(REST_REQUEST& request);
    void create_or_update_entity_from_json(std::string_view json_text);
    void create_or_update_item();
    void create_or_update_item_without_rel();
    std::shared_ptr<SQL_MODIFY> insert_query() const;
    std::shared_ptr<SQL_MODIFY> update_query() const;
    void add_relationships_for_insert_update(std::vector<std::string>& keys, std::vector<std::string>& values,
                                             const std::vector<std::string>& unstored) const;
    static std::string qry_update_set_fields(const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values,
                                             const std::vector<std::string>& unstored);
    void set_last_inserted_id();
    void update_entity(std::int64_t key, std::string_view json_text);
    void delete_entity(std::int64_t key);
    std::shared_ptr<SQL_MODIFY> delete_query_from_primary_key_query(std::int64_t key) const;
    void update_item_s_relationships();
    virtual void create_secondary_association_if_any();
    // Holds off every other request that serializes on the item `key` of this service's table
    // until this request's writes end, and first waits for those holding it. Two imports into one
    // item, each locking its rows in its own order, would otherwise deadlock.
    void serialize_writes_of(std::int64_t key);

    // The registered service of the reading type named `a_name` ("charge_unit", "tension_unit"
    // or "current_unit"), when it is that type's own service class; any other name fails the
    // check "not_happening". Precondition "valid_param". Defined with the reading services.
    DB_SERVICE& service_from_entity_name(const std::string& a_name) const;

    // Callable features.
    void call_associated_feature(REST_REQUEST& request);
    // Records the outcome of an import (its error, its warnings) as an event titled `title`,
    // linked to `item`: status "info" without warnings, "warn" with some. Defined with the
    // events (reference/), whose services it uses.
    void add_zem_event_report(const std::string& title);
    ENTITY_REF selected(REST_REQUEST& request) override;

  protected:
    explicit DB_SERVICE(const ENTITY_TYPE& entity_type) : entity_type_(&entity_type) {}

    // Creation: a connected connection; the prototype, lists and feature table made anew.
    void make_on(DB_CONNECTION& connection);
    void default_create() override;
    void set_callable_features() override { SELECTABLE_SERVICE::set_callable_features(); }
    void check_service_invariants() const;

    // Keeps a feature's result where the handler looks for it.
    void keep_feature_result(const std::string& name, FEATURE_RESULT result);

  private:
    bool valid_item_for_insert_or_update() const;
    void run_join_row(const std::string& join_table, const std::string& first_column,
                      const std::string& second_column, std::int64_t first_key, std::int64_t second_key);

    const ENTITY_TYPE* entity_type_;
    ENTITY_REF item_;
    ENTITY_REF item_prototype_;
    std::optional<std::string> callable_feature_result_;
    std::vector<std::string> last_column_names_;
    // Made once: loads and features empty and refill this one list.
    const std::shared_ptr<ENTITY_LIST> items_ = std::make_shared<ENTITY_LIST>();
    bool insert_if_not_exists_ = false;
    bool next_resultset_is_no_item_ = false;
    bool is_multirow_resultset_ = false;
    std::int64_t last_inserted_id_ = 0;
    mutable std::unique_ptr<RESULT_ROW> current_row_;
};

using DB_SERVICE_REF = std::unique_ptr<DB_SERVICE>;

}  // namespace ewf
