// The enumerate entity (columns, parent setters, rows, JSON in and out) and the fixed names.
#include "reference/enumerate.hpp"

#include <gtest/gtest.h>

#include "reference/db_constants.hpp"

namespace ewf {
namespace {

// A result row of named columns, NULL where the value is absent.
class ENUMERATE_ROW : public RESULT_ROW, public RESULT_ROW_SOURCE {
  public:
    // The names are collected from columns_, not from the parameter, which has already been moved
    // from when the body runs.
    explicit ENUMERATE_ROW(std::vector<std::pair<std::string, std::optional<FIELD_VALUE>>> columns)
        : columns_(std::move(columns)) {
        for (const auto& column : columns_) names_.push_back(column.first);
    }
    int column_count() const override { return static_cast<int>(columns_.size()); }
    // Columns are numbered from 1, so column 1 is element 0 of the vector; there is no range check
    // here.
    std::optional<std::string> column_name(int i) const override { return columns_[i - 1].first; }
    std::optional<FIELD_VALUE> value(int i) const override { return columns_[i - 1].second; }
    // The pointer refers to a member, so it is valid for as long as this row object lives.
    const std::vector<std::string>* last_column_names() const override { return &names_; }
    // One object plays both the source and its single current row, so a test needs no separate
    // result set.
    const RESULT_ROW* current_row() const override { return this; }

  private:
    std::vector<std::pair<std::string, std::optional<FIELD_VALUE>>> columns_;
    std::vector<std::string> names_;
};

// Builds an entity the way a database read does. The row is local, so it lives just long enough
// for the entity to take its values.
ENUMERATE_REF from_row(std::vector<std::pair<std::string, std::optional<FIELD_VALUE>>> columns) {
    ENUMERATE_ROW row(std::move(columns));
    return make_entity_from_db_service<ENUMERATE>(row);
}

// Gives an enumerate the key and name of a stored row without a database. Other tests use it for
// parents, because a parent with a positive key does not block the insert of its child.
ENUMERATE_REF enumerate_with(std::int64_t key, const std::string& name) {
    auto result = make_entity_with_key<ENUMERATE>(key);
    result->set_name(name);
    return result;
}

// Keeps the order of fields_mapping, so comparing the result checks the column order as well as
// the names.
std::vector<std::string> column_names(const ENUMERATE& entity) {
    std::vector<std::string> names;
    for (const DB_FIELD& field : entity.fields_mapping()) names.push_back(field.db_field_name());
    return names;
}

using names = std::vector<std::string>;

TEST(EnumerateTest, NewEnumerateHasNoNameNoKeyNoParent) {
    auto fresh = make_entity<ENUMERATE>();
    EXPECT_EQ(fresh->name(), "");
    EXPECT_EQ(fresh->primary_key(), 0);
    EXPECT_EQ(fresh->category(), nullptr);
    EXPECT_EQ(fresh->category_id(), 0);
    EXPECT_FALSE(fresh->has_error());
    EXPECT_TRUE(fresh->valid_for_insert());
    EXPECT_EQ(fresh->table_name(), "enumerate");
    // The mapping holds three columns for the parent. Of these, enumerate_id is the one missing
    // from the unstored list, so the link is stored through it, while category_name and
    // category_id serve for reading.
    EXPECT_EQ(column_names(*fresh), (names{"id", "name", "enumerate_id", "category_name", "category_id"}));
    EXPECT_EQ(fresh->json_unexported_field_names(), (names{"enumerate_id", "category_name", "category_id"}));
    EXPECT_EQ(fresh->db_unstored_field_names(), (names{"category_name", "category_id"}));
    EXPECT_TRUE(fresh->invalid_field_names_for_setter().empty());
    EXPECT_EQ(fresh->api_exported_fields(), (names{"id", "name"}));
    // Without a parent the JSON has no "enumerate" member at all, rather than a null one.
    EXPECT_EQ(fresh->to_json_string(), R"({"id":0,"name":""})");
}

TEST(EnumerateTest, TheParentLinkIsTheOnlyRelationship) {
    auto child = make_entity<ENUMERATE>();
    ASSERT_EQ(child->relationships().size(), 1u);
    // Holding a reference across the later set_category calls works because the entity keeps one
    // link object and changes its content.
    MANY_TO_ONE& link = child->category_relationship();
    EXPECT_EQ(child->relationships()[0].get(), static_cast<RELATIONSHIP*>(&link));
    EXPECT_EQ(&child->category_relationship(), &link);  // kept, not made anew
    EXPECT_EQ(&link.secondary_type(), &ENUMERATE::descriptor());
    EXPECT_EQ(link.primaries(), std::vector<DB_ENTITY*>{child.get()});
    EXPECT_FALSE(link.secondary_required());
    EXPECT_EQ(link.secondary_foreign_key(), "enumerate_id");
    EXPECT_EQ(child->relationship_where_secondary_is_type("ENUMERATE"), &link);

    auto parent = enumerate_with(3, "City");
    child->set_category(parent);
    EXPECT_EQ(link.secondary(), parent);
    EXPECT_EQ(child->category(), parent);
    EXPECT_EQ(child->category_id(), 3);
    // Passing null removes the parent, after which the key reads as 0, the same as for an
    // enumerate that never had one.
    child->set_category(nullptr);
    EXPECT_EQ(link.secondary(), nullptr);
    EXPECT_EQ(child->category_id(), 0);
}

// Zero and negative keys are ignored: they neither create a parent nor detach an existing one. A
// positive key creates a parent that has the key and an empty name, or changes the key of the
// parent already there.
TEST(EnumerateTest, SetCategoryIdBuildsOrKeepsTheParent) {
    struct row {
        const char* label;
        std::int64_t parent_key;  // -1: no parent before the call
        std::int64_t v;
        std::int64_t expected_key;  // -1: no parent after the call
        bool same_parent;
    };
    const row rows[] = {
        {"zero without parent", -1, 0, -1, false}, {"negative without parent", -1, -4, -1, false},
        {"zero keeps the parent", 4, 0, 4, true},  {"negative keeps the parent", 4, -1, 4, true},
        {"key without parent", -1, 7, 7, false},   {"key on a parent rekeys it", 4, 9, 9, true},
    };
    for (const row& r : rows) {
        auto child = enumerate_with(20, "Santiago");
        // Stays null in the rows without a parent, so a newly built parent compares as different
        // from it.
        ENUMERATE_REF before;
        if (r.parent_key >= 0) {
            before = enumerate_with(r.parent_key, "City");
            child->set_category(before);
        }
        // For the last row this turns the key of the existing parent from 4 into 9. The same
        // object is changed, so whoever else holds that parent sees the new key too.
        child->set_category_id(r.v);
        if (r.expected_key < 0) {
            EXPECT_EQ(child->category(), nullptr) << r.label;
            // The checks below dereference the parent, so rows that expect none must stop here.
            continue;
        }
        ASSERT_NE(child->category(), nullptr) << r.label;
        EXPECT_EQ(child->category()->primary_key(), r.expected_key) << r.label;
        EXPECT_EQ(child->category() == before, r.same_parent) << r.label;
        // A kept parent retains its name even when its key changes; a built one has none, because
        // just the key was given.
        EXPECT_EQ(child->category()->name(), r.same_parent ? "City" : "") << r.label;
        EXPECT_EQ(child->category()->category(), nullptr) << r.label;
        EXPECT_EQ(&child->category()->entity_type(), &ENUMERATE::descriptor()) << r.label;
    }
}

// The name setter creates a parent with key 0 when there is none. The child could not refer to
// such a parent by a stored key, so the insert is refused until the parent has one.
TEST(EnumerateTest, SetCategoryNameBuildsAParentThatBlocksTheInsert) {
    auto child = make_entity<ENUMERATE>();
    child->set_category_name("City");
    ASSERT_NE(child->category(), nullptr);
    EXPECT_EQ(child->category()->name(), "City");
    EXPECT_EQ(child->category()->primary_key(), 0);
    EXPECT_FALSE(child->valid_for_insert());  // a parent that is neither absent nor stored

    auto stored_parent = enumerate_with(3, "Old");
    auto other = make_entity<ENUMERATE>();
    other->set_category(stored_parent);
    // With a parent present the name is written into that shared object, so stored_parent itself
    // is renamed and its key 3 is untouched.
    other->set_category_name("New");
    EXPECT_EQ(other->category(), stored_parent);
    EXPECT_EQ(stored_parent->name(), "New");
    EXPECT_TRUE(other->valid_for_insert());
}

// In the text form an enumerate without a parent fills the category columns from itself, while
// enumerate_id remains 0. That zero is what tells the root with key 5 from its child, whose
// enumerate_id is 5.
TEST(EnumerateTest, TextFormShowsTheParentOrItselfAsCategory) {
    auto root = enumerate_with(5, "City");
    EXPECT_EQ(root->out(), "id:5|name:City|enumerate_id:0|category_name:City|category_id:5|");
    auto child = enumerate_with(12, "Santiago");
    child->set_category(root);
    EXPECT_EQ(child->out(), "id:12|name:Santiago|enumerate_id:5|category_name:City|category_id:5|");
}

TEST(EnumerateTest, RowsSetTheParentThroughAnyOfItsColumns) {
    // The table's own columns: the parent holds the key only.
    auto child = from_row(
        {{"id", std::int64_t{12}}, {"name", std::string("Santiago")}, {"enumerate_id", std::int64_t{5}}});
    // The row brought no parent name, so the parent exists with key 5 and is written with an empty
    // name.
    EXPECT_EQ(child->primary_key(), 12);
    ASSERT_NE(child->category(), nullptr);
    EXPECT_EQ(child->category()->primary_key(), 5);
    EXPECT_EQ(child->to_json_string(), R"({"id":12,"name":"Santiago","enumerate":{"id":5,"name":""}})");

    // A NULL parent column leaves a root.
    auto root =
        from_row({{"id", std::int64_t{5}}, {"name", std::string("City")}, {"enumerate_id", std::nullopt}});
    // A NULL in enumerate_id must not create an empty parent, since a parent with key 0 would make
    // the root fail the insert rule.
    EXPECT_EQ(root->category(), nullptr);
    EXPECT_EQ(root->to_json_string(), R"({"id":5,"name":"City"})");

    // The category-name query's columns, in either order, give one parent with both.
    for (bool name_first : {false, true}) {
        std::vector<std::pair<std::string, std::optional<FIELD_VALUE>>> columns = {
            {"id", std::int64_t{12}}, {"name", std::string("Santiago")}};
        std::pair<std::string, std::optional<FIELD_VALUE>> key{"category_id", std::int64_t{5}};
        std::pair<std::string, std::optional<FIELD_VALUE>> name{"category_name", std::string("City")};
        columns.push_back(name_first ? name : key);
        columns.push_back(name_first ? key : name);
        auto read = from_row(columns);
        EXPECT_EQ(read->to_json_string(), R"({"id":12,"name":"Santiago","enumerate":{"id":5,"name":"City"}})")
            << name_first;
    }
}

// Body members reach the parent through the same setters as the columns do, so enumerate_id 0
// gives no parent and a lone category_name gives a parent with key 0 that blocks the insert. A
// nested "enumerate" object supplies key and name together.
TEST(EnumerateTest, JsonBodiesSetTheParent) {
    struct row {
        const char* body;
        std::int64_t parent_key;  // -1: no parent
        const char* parent_name;
        bool valid_for_insert;
    };
    const row rows[] = {
        {R"({"name":"Santiago"})", -1, "", true},
        {R"({"name":"Santiago","enumerate_id":3})", 3, "", true},
        {R"({"name":"Santiago","category_id":3})", 3, "", true},
        {R"({"name":"Santiago","category_name":"City"})", 0, "City", false},
        {R"({"name":"Santiago","category_name":"City","category_id":3})", 3, "City", true},
        {R"({"name":"Santiago","category_id":3,"category_name":"City"})", 3, "City", true},
        {R"({"name":"Santiago","enumerate_id":0})", -1, "", true},
        {R"({"name":"Santiago","enumerate":{"id":8,"name":"Town"}})", 8, "Town", true},
    };
    for (const row& r : rows) {
        auto entity = make_entity_from_json<ENUMERATE>(r.body);
        // Unstored columns such as category_name are accepted in a body without being reported as
        // errors.
        EXPECT_FALSE(entity->has_error()) << r.body;
        EXPECT_EQ(entity->name(), "Santiago") << r.body;
        EXPECT_EQ(entity->valid_for_insert(), r.valid_for_insert) << r.body;
        if (r.parent_key < 0) {
            EXPECT_EQ(entity->category(), nullptr) << r.body;
            continue;
        }
        // ASSERT ends the test here if the parent is missing, since the next checks would
        // dereference null.
        ASSERT_NE(entity->category(), nullptr) << r.body;
        EXPECT_EQ(entity->category()->primary_key(), r.parent_key) << r.body;
        EXPECT_EQ(entity->category()->name(), r.parent_name) << r.body;
    }
}

// The nested parent is written with its own id and name but without its own parent: "Reading
// index" is absent from the text of the leaf, although the middle enumerate refers to it. The
// output therefore does not grow with the depth of the chain.
TEST(EnumerateTest, JsonWritesTheDirectParentOnlyOneLevelDeep) {
    auto top = enumerate_with(1, "Reading index");
    auto middle = enumerate_with(2, "Phases");
    middle->set_category(top);
    auto leaf = enumerate_with(3, "Line 1");
    leaf->set_category(middle);
    EXPECT_EQ(leaf->to_json_string(), R"({"id":3,"name":"Line 1","enumerate":{"id":2,"name":"Phases"}})");
}

TEST(EnumerateTest, FixedNames) {
    struct row {
        // A pointer to a static function returning a reference, which lets the table check the
        // address of the string as well as its text.
        const std::string& (*constant)();
        const char* text;
    };
    const row rows[] = {
        {&DB_CONSTANTS::line_1, "Line 1"},      {&DB_CONSTANTS::line_2, "Line 2"},
        {&DB_CONSTANTS::line_3, "Line 3"},      {&DB_CONSTANTS::neutral, "Neutral"},
        {&DB_CONSTANTS::warn_status, "warn"},   {&DB_CONSTANTS::info_status, "info"},
        {&DB_CONSTANTS::debug_status, "debug"}, {&DB_CONSTANTS::error_status, "error"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.constant(), r.text);
        // The two calls must return references to one object; equal text in two separate strings
        // would not pass.
        EXPECT_EQ(&r.constant(), &r.constant()) << r.text;  // made once, then shared
    }
}

}  // namespace
}  // namespace ewf
