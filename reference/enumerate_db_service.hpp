#pragma once
// The database service of ENUMERATE: resolves enumerates by name for the rest of the system,
// through a cache that lives as long as the service (one request), and answers six queries
// of the category tree as callable features.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/services/db_service.hpp"
#include "reference/enumerate.hpp"
#include "reference/zem_linked_list.hpp"

namespace ewf {

class ENUMERATE_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view items_from_category_name_feature = "items_from_category_name";
    static constexpr std::string_view items_root_categories_feature = "items_root_categories";
    static constexpr std::string_view items_branches_only_feature = "items_branches_only";
    static constexpr std::string_view items_leaves_only_feature = "items_leaves_only";
    static constexpr std::string_view items_sub_categories_tree_from_id_feature =
        "items_sub_categories_tree_from_id";
    static constexpr std::string_view items_sub_items_from_id_feature = "items_sub_items_from_id";

    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<ENUMERATE_DB_SERVICE> make(DB_CONNECTION& connection);

    std::string_view service_class_name() const override { return "ENUMERATE_DB_SERVICE"; }
    // Not a generic class: logs are named by the plain class name.
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // Every enumerate that a name look-up found, in the order found.
    const std::vector<ENUMERATE_REF>& enumerates_cash() const { return enumerates_cash_; }

    // The enumerate named `a_name` (a LIKE pattern for the database): from the cache when an
    // entry holds that name, else the first row found, which is then cached. No row: the
    // check "item_not_found" fails.
    ENUMERATE_REF enumerate_cash_from_name(const std::string& a_name);

    // The callable features; each answers the service's `items` after its query.
    std::shared_ptr<ENTITY_LIST> items_root_categories(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_branches_only(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_leaves_only(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_sub_items_from_id(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_sub_categories_tree_from_id(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_from_category_name(REST_REQUEST& a_rest_request);
    std::shared_ptr<ENTITY_LIST> items_from_category_name_impl(const std::string& a_cat_name);

    // The statements of the tree queries.
    static std::string items_root_categories_sql();
    static std::string items_branches_only_sql();
    static std::string items_leaves_only_sql();
    static std::string items_sub_items_from_id_sql(std::int32_t a_id);
    static std::string items_sub_categories_tree_from_id_sql(std::int32_t a_id);
    static std::string items_from_category_name_sql(const std::string& a_cat_name);

    // `items` walked with a cursor; each load puts the cursor before the first element.
    ZEM_LINKED_LIST<ENTITY_REF>& linked_items();
    void start() override;
    // Cursor of `items` on the first enumerate keyed `a_id`, or after the last element.
    void search_item_with_id(std::int64_t a_id);

  protected:
    ENUMERATE_DB_SERVICE() : DB_SERVICE(ENUMERATE::descriptor()) {}

    void set_callable_features() override;

  private:
    std::shared_ptr<ENTITY_LIST> loaded(const std::string& sql);
    // The key argument of the features that take one, after their preconditions.
    std::int32_t key_argument(REST_REQUEST& a_rest_request, std::string_view feature_name,
                              bool identity_items);
    // Each row linked to its parent's row object; rows that are some row's parent removed.
    void link_subtree_items();

    std::vector<ENUMERATE_REF> enumerates_cash_;
    ZEM_LINKED_LIST<ENTITY_REF> linked_items_;
};

}  // namespace ewf
