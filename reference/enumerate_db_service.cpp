/*
 * Answers questions about the category tree by running a statement, loading its rows into the
 * service's items and handing that list back. Request features check their arguments first, then
 * go through loaded(); the subtree query adds a pass that connects the rows to each other.
 * Look-ups by name use the same items but keep their finds in a cache. The cursor list wraps the
 * current items, so loads, searches and linking all work on one shared state.
 */
#include "reference/enumerate_db_service.hpp"

#include <charconv>
#include <optional>

#include "base/zem_util.hpp"
#include "persistence/sql/composed_sql_query.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "persistence/sql/string_sql_query.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {

const std::string parent_column(ENUMERATE::category_foreign_key_field_name);
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);

// Dereferences the request's feature, so callers must first require has_request_feature.
bool calls_without_arguments(const REST_REQUEST& request, std::string_view feature) {
    return request.request_feature()->name() == feature && !request.request_feature()->has_arguments();
}

bool calls_with_one_argument(const REST_REQUEST& request, std::string_view feature) {
    return request.request_feature()->name() == feature && request.request_feature()->arguments().size() == 1;
}

// Valid only after calls_with_one_argument has held, since front() on an empty list is undefined.
const std::string& first_argument(const REST_REQUEST& request) {
    return request.request_feature()->arguments().front();
}

}  // namespace

std::unique_ptr<ENUMERATE_DB_SERVICE> ENUMERATE_DB_SERVICE::make(DB_CONNECTION& connection) {
    require(connection.is_connected(), "valid_db_connection");
    std::unique_ptr<ENUMERATE_DB_SERVICE> service(new ENUMERATE_DB_SERVICE());
    service->enumerates_cash_.clear();
    service->make_on(connection);
    ensure(&service->db_connection() == &connection && connection.is_connected(), "db_connection_setted");
    return service;
}

void ENUMERATE_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    add_callable_feature(items_from_category_name_feature, this,
                         &ENUMERATE_DB_SERVICE::items_from_category_name);
    add_callable_feature(items_root_categories_feature, this, &ENUMERATE_DB_SERVICE::items_root_categories);
    add_callable_feature(items_branches_only_feature, this, &ENUMERATE_DB_SERVICE::items_branches_only);
    add_callable_feature(items_leaves_only_feature, this, &ENUMERATE_DB_SERVICE::items_leaves_only);
    add_callable_feature(items_sub_categories_tree_from_id_feature, this,
                         &ENUMERATE_DB_SERVICE::items_sub_categories_tree_from_id);
    add_callable_feature(items_sub_items_from_id_feature, this,
                         &ENUMERATE_DB_SERVICE::items_sub_items_from_id);
    ensure(!callable_features().empty(), "callable_features_created");
}

// ---- Name look-up

ENUMERATE_REF ENUMERATE_DB_SERVICE::enumerate_cash_from_name(const std::string& a_name) {
    // The scan runs to the end, so the last entry with this name wins. Names are compared exactly
    // here but by LIKE in the database: a pattern such as "act%" that found "active" misses the
    // cache the next time and is queried again.
    ENUMERATE_REF cached;
    for (const ENUMERATE_REF& entry : enumerates_cash_) {
        if (entry->name() == a_name) cached = entry;
    }
    if (cached) return cached;
    auto query = COMPOSED_SQL_QUERY::make(item_prototype_ref());
    query->add_constraint(FIELD_CONSTRAINT::make(std::nullopt, std::string(ENUMERATE::name_field_name),
                                                 " LIKE ", FIELD_VALUE(a_name)));
    // A miss loads into the service's shared items, whereas a cache hit leaves them untouched.
    load_entities(*query);
    // Must come before front(), which needs at least one row.
    check(!items().empty(), "item_not_found");
    ENUMERATE_REF found = std::dynamic_pointer_cast<ENUMERATE>(items().front());
    check(found != nullptr, "item_not_found");
    enumerates_cash_.push_back(found);
    return found;
}

// ---- Statements

std::string ENUMERATE_DB_SERVICE::items_root_categories_sql() {
    return "SELECT * FROM enumerate WHERE enumerate." + parent_column + " IS NULL";
}

// Rows that have a child, plus the roots. UNION drops the doubles: with roots 1 and 4, 2 under 1
// and 3 under 2, the first half gives 1 and 2, the second 1 and 4, the result 1, 2 and 4.
std::string ENUMERATE_DB_SERVICE::items_branches_only_sql() {
    return "SELECT * FROM enumerate p WHERE EXISTS (  SELECT 1 FROM enumerate c  WHERE c." + parent_column +
           " = p." + key_column + " ) UNION SELECT * FROM enumerate p WHERE p.enumerate_id IS NULL";
}

// Rows that no other row names as parent. In a tree with roots 1 and 4, 2 under 1 and 3 under 2,
// these are 3 and 4, so a root without children counts both as a leaf and as a branch.
std::string ENUMERATE_DB_SERVICE::items_leaves_only_sql() {
    return "SELECT * FROM enumerate p WHERE NOT EXISTS (  SELECT 1 FROM enumerate c  WHERE c." +
           parent_column + " = p." + key_column + " )";
}

// Gives direct children only; deeper levels need the recursive statement.
std::string ENUMERATE_DB_SERVICE::items_sub_items_from_id_sql(std::int32_t a_id) {
    return "SELECT * FROM enumerate WHERE enumerate." + parent_column + "=" + std::to_string(a_id) + ";";
}

// Starts from the row keyed a_id and keeps adding children of the rows found so far. UNION
// discards rows already present, which also ends the recursion if parent links form a loop. The
// last WHERE drops parentless rows: with 2 under root 1 and 3 under 2, starting at 1 yields 2 and
// 3, and starting at 2 also yields 2 and 3.
std::string ENUMERATE_DB_SERVICE::items_sub_categories_tree_from_id_sql(std::int32_t a_id) {
    return "WITH RECURSIVE enumerates_leaves AS (SELECT    * FROM     enumerate WHERE     " + key_column +
           " = " + std::to_string(a_id) +
           " UNION    SELECT        e.*    FROM        enumerate e INNER JOIN     enumerates_leaves s ON s." +
           key_column + " = e." + parent_column +
           " ) SELECT * FROM enumerates_leaves WHERE enumerates_leaves." + parent_column + " IS NOT NULL;";
}

// The aliases category_id and category_name must match the field names that ENUMERATE maps,
// because their setters build each row's parent from them. The inner join leaves out roots.
std::string ENUMERATE_DB_SERVICE::items_from_category_name_sql(const std::string& a_cat_name) {
    // The pattern is a request argument: it enters only as a quoted literal.
    return "SELECT enum.id, enum.name, cat.id AS category_id, cat.name AS category_name FROM enumerate enum"
           " INNER JOIN enumerate cat ON enum." +
           parent_column + " = cat.id" + " WHERE cat.name like " +
           ZEM_TYPE_CONVERTER::quoted_sql_text(a_cat_name);
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::loaded(const std::string& sql) {
    load_entities(*STRING_SQL_QUERY::make_from_string(item_prototype_ref(), sql));
    return items_list();
}

// ---- Callable features

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_root_categories(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(calls_without_arguments(a_rest_request, items_root_categories_feature), "valid_arguments");
    return loaded(items_root_categories_sql());
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_branches_only(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(calls_without_arguments(a_rest_request, items_branches_only_feature), "valid_arguments");
    return loaded(items_branches_only_sql());
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_leaves_only(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(calls_without_arguments(a_rest_request, items_leaves_only_feature), "valid_arguments");
    return loaded(items_leaves_only_sql());
}

// Checks run from the feature's presence to its argument count to its value, each relying on the
// one before. Text that gives no integer, "0" and "-3" are all refused. With identity_items the
// list must also not be in object comparison mode.
std::int32_t ENUMERATE_DB_SERVICE::key_argument(REST_REQUEST& a_rest_request, std::string_view feature_name,
                                                bool identity_items) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(calls_with_one_argument(a_rest_request, feature_name), "valid_arguments");
    const std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(first_argument(a_rest_request));
    require(key.has_value() && *key > 0, "second_argument_is_integer");
    if (identity_items) require(!linked_items().object_comparison(), "not items.object_comparison");
    return *key;
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_sub_items_from_id(REST_REQUEST& a_rest_request) {
    // The key is checked before the statement is built, so a refused request loads nothing.
    return loaded(
        items_sub_items_from_id_sql(key_argument(a_rest_request, items_sub_items_from_id_feature, true)));
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_sub_categories_tree_from_id(
    REST_REQUEST& a_rest_request) {
    const std::int32_t key = key_argument(a_rest_request, items_sub_categories_tree_from_id_feature, false);
    // The result is not used yet, because linking still takes rows out of the items.
    loaded(items_sub_categories_tree_from_id_sql(key));
    link_subtree_items();
    return items_list();
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_from_category_name(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    require(calls_with_one_argument(a_rest_request, items_from_category_name_feature), "valid_arguments");
    require(!first_argument(a_rest_request).empty(), "third_argument_is_integer");
    return items_from_category_name_impl(first_argument(a_rest_request));
}

std::shared_ptr<ENTITY_LIST> ENUMERATE_DB_SERVICE::items_from_category_name_impl(
    const std::string& a_cat_name) {
    // Checked again because this method is public and can be called without a request.
    require(!a_cat_name.empty(), "not_empty_cat_name");
    return loaded(items_from_category_name_sql(a_cat_name));
}

// ---- Subtree linking

void ENUMERATE_DB_SERVICE::start() {
    DB_SERVICE::start();
    // Going through linked_items() first makes sure the cursor being reset belongs to the current
    // items.
    linked_items().go_i_th(0);
}

ZEM_LINKED_LIST<ENTITY_REF>& ENUMERATE_DB_SERVICE::linked_items() {
    // Compares the list objects, not their contents. As long as items is the same object, the
    // cursor keeps its place between calls.
    if (linked_items_.elements() != items_list()) linked_items_ = ZEM_LINKED_LIST<ENTITY_REF>(items_list());
    return linked_items_;
}

void ENUMERATE_DB_SERVICE::search_item_with_id(std::int64_t a_id) {
    require(a_id > 0, "valid_id");
    ZEM_LINKED_LIST<ENTITY_REF>& list = linked_items();
    list.start();
    // after() is tested before item(), so nothing is read past the end; an empty list ends at
    // once.
    while (!list.after() && dynamic_cast<const PK_DB_ENTITY&>(*list.item()).primary_key() != a_id)
        list.forth();
    ensure(
        [&] { return list.after() || dynamic_cast<const PK_DB_ENTITY&>(*list.item()).primary_key() == a_id; },
        "cursor_on_element_if_found");
}

// With rows 2 (parent 1), 3 and 4 (both parent 2), the search for 1 fails and 2 loses its parent;
// 3 and 4 are linked to row 2, which is then removed. The list ends as 3 and 4, and 2 is reached
// through their category().
void ENUMERATE_DB_SERVICE::link_subtree_items() {
    ZEM_LINKED_LIST<ENTITY_REF>& list = linked_items();
    ENTITY_LIST parents_to_remove;
    // Indexes rather than the list's cursor, which the searches move.
    for (std::size_t i = 0; i < list.count(); ++i) {
        auto element = std::dynamic_pointer_cast<ENUMERATE>((*list.elements())[i]);
        check(element != nullptr, "attached {ENUMERATE} item");
        // The search requires a key above 0; the subtree statement provides for this by leaving
        // out rows without a parent.
        search_item_with_id(element->category_id());
        if (list.after()) {
            element->set_category(nullptr);
        } else {
            // Replaces the parent object that held only a key with the loaded row, so siblings
            // share one complete parent.
            element->set_category(std::dynamic_pointer_cast<ENUMERATE>(list.item()));
            parents_to_remove.push_back(list.item());
        }
    }
    // Removal waits until the loop is over: taking row 2 out after linking 3 would make the search
    // for the parent of 4 fail, and would shift the indexes.
    list.remove_all_from(parents_to_remove);
}

}  // namespace ewf
