// One load/store cycle, run for every test entity type.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/services/db_service.hpp"
#include "platform/json/json_writer.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// Names the text column the cycle writes and reads for an entity type. The general template has no
// body, so adding a type to EntityTypes without a specialization here fails to compile.
template <typename Entity>
struct text_column;
template <>
struct text_column<TEST_NODE> {
    static constexpr const char* name = "name";
};
template <>
struct text_column<TEST_SAMPLE> {
    static constexpr const char* name = "label";
};
template <>
struct text_column<TEST_ROLE> {
    static constexpr const char* name = "name";
};
template <>
struct text_column<TEST_COMPANY> {
    static constexpr const char* name = "name";
};
template <>
struct text_column<TEST_BRANCH> {
    static constexpr const char* name = "name";
};
template <>
struct text_column<TEST_TAG> {
    static constexpr const char* name = "label";
};

// Gives each entity type the same fixture. The registry is declared after the unit of work and is
// therefore destroyed before it.
template <typename Entity>
class DbServiceCycleTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        // Fresh tables for every test are what allow the cycle to expect exactly one row from
        // load_all.
        recreate_test_tables(connection());
        registry_ = std::make_unique<TEST_REGISTRY>(connection());
    }
    std::unique_ptr<TEST_REGISTRY> registry_;
    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    // Builds the JSON for one entity: for TEST_NODE, body("second", 7) gives
    // {"name":"second","id":7}, while key 0 leaves the id out, as a new row needs. The text is
    // inserted unescaped, so it must not contain double quotes or backslashes.
    static std::string body(const std::string& text, std::int64_t key = 0) {
        std::string json = "{\"" + std::string(text_column<Entity>::name) + "\":\"" + text + "\"";
        if (key != 0) json += ",\"id\":" + std::to_string(key);
        return json + "}";
    }
    // Returns the member as JSON text, so its quotes are part of the result and of the expected
    // values. The entity's JSON must have that member.
    static std::string text_of(const ENTITY_REF& entity) {
        return to_json_text(*entity->to_json().member(text_column<Entity>::name));
    }
};

using EntityTypes = ::testing::Types<TEST_NODE, TEST_SAMPLE, TEST_ROLE, TEST_COMPANY, TEST_BRANCH, TEST_TAG>;
TYPED_TEST_SUITE(DbServiceCycleTest, EntityTypes);

// Writes through one service and reads through a second, so that the values compared come from a
// load and not from the item the writer still holds.
TYPED_TEST(DbServiceCycleTest, InsertLoadUpdateDelete) {
    auto service = DB_SERVICE::make_service(TypeParam::descriptor(), this->connection());
    // The apostrophe would end an SQL string literal early if it were not escaped. Members need
    // this-> because the fixture is a template base class.
    service->create_or_update_entity_from_json(this->body("O'Brien"));
    ASSERT_FALSE(service->has_error());
    EXPECT_EQ(service->last_success_message(), "Entity created into DB successfully");
    const std::int64_t key = dynamic_cast<const PK_DB_ENTITY&>(*service->item()).primary_key();
    EXPECT_GT(key, 0);
    EXPECT_EQ(service->last_inserted_id(), key);

    auto reader = DB_SERVICE::make_service(TypeParam::descriptor(), this->connection());
    // A load by key fills item() alone; items() and the column names stay empty, unlike after
    // load_all.
    reader->load_from_primary_key(key);
    ASSERT_NE(reader->item(), nullptr);
    EXPECT_TRUE(reader->items().empty());
    EXPECT_TRUE(reader->last_column_names()->empty());
    EXPECT_EQ(this->text_of(reader->item()), "\"O'Brien\"");

    // The key is given twice on purpose: the id in the body has to agree with the key argument.
    service->update_entity(key, this->body("second", key));
    EXPECT_EQ(service->last_success_message(), "Entity updated into DB successfully");
    reader->load_all();
    // A single row shows that the update changed the existing row and did not insert another.
    ASSERT_EQ(reader->items().size(), 1u);
    EXPECT_EQ(this->text_of(reader->items()[0]), "\"second\"");

    service->delete_entity(key);
    EXPECT_EQ(service->last_success_message(),
              "Entity with ID " + std::to_string(key) + " deleted from DB successfully");
    // Loading by key expects exactly one row, so zero rows is an error, and the item from the
    // earlier load is cleared instead of lingering.
    reader->load_from_primary_key(key);
    ASSERT_TRUE(reader->has_error());
    EXPECT_EQ(reader->last_error()->out(),
              "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");
    EXPECT_EQ(reader->item(), nullptr);

    service->delete_entity(key);  // no row left: still a success
    EXPECT_FALSE(service->has_error());
}

}  // namespace
}  // namespace ewf
