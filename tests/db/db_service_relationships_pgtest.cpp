// Loads and stores that go through relationships, on the test entity types.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/relationships/to_one.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/web/wsf_request.hpp"
#include "rest/rest_request.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_entities.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// Starts each test on fresh tables and a new registry, which is destroyed before the unit of work
// because it is declared after it.
class DbServiceRelationshipsTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        recreate_test_tables(connection());
        registry_ = std::make_unique<TEST_REGISTRY>(connection());
    }
    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }

    // Inserts one row through a service of its own, so no state carries over to the service under
    // test, and returns the new key for use in later JSON or expected SQL.
    std::int64_t stored(const ENTITY_TYPE& type, const std::string& json) {
        auto service = DB_SERVICE::make_service(type, connection());
        service->create_or_update_entity_from_json(json);
        return dynamic_cast<const PK_DB_ENTITY&>(*service->item()).primary_key();
    }

    std::unique_ptr<TEST_REGISTRY> registry_;
};

// Picks a relationship by its position in the entity and casts it to the wanted kind; a wrong kind
// throws std::bad_cast. The reference points into the entity, which must therefore stay alive
// while it is used.
template <typename Kind = RELATIONSHIP>
Kind& relationship(const ENTITY_REF& entity, std::size_t i) {
    return dynamic_cast<Kind&>(*dynamic_cast<RELATED_DB_ENTITY&>(*entity).relationships()[i]);
}

TEST_F(DbServiceRelationshipsTest, ToOneRelationshipsAreStoredAndLoadedFromJoinedColumns) {
    const auto company = stored(TEST_COMPANY::descriptor(), R"({"name":"ACME"})");
    const auto city = stored(TEST_ROLE::descriptor(), R"({"name":"Quito"})");
    LOG_CAPTURE log;
    const std::string c = std::to_string(company), r = std::to_string(city);
    // Related entities are given by id alone. With company 1 and city 2 the body is
    // {"name":"North","test_company":{"id":1},"city":{"id":2}}, and only the two keys reach the
    // insert, as foreign key columns.
    const auto north = stored(TEST_BRANCH::descriptor(), R"({"name":"North","test_company":{"id":)" + c +
                                                             R"(},"city":{"id":)" + r + "}}");
    EXPECT_TRUE(
        log.has("(DB_SERVICE [TEST_BRANCH]):insert_query->INSERT INTO test_branch(test_company_id,city_id,id,"
                "name) VALUES (" +
                c + "," + r + ",DEFAULT,'North');"));
    // This branch has neither company nor city, which is what tells the inner join from the left
    // join below.
    stored(TEST_BRANCH::descriptor(), R"({"name":"Lone"})");

    auto request = DB_REQUEST::default_create();
    // The prototype is never stored; it only supplies the relationships that the request should
    // join.
    auto prototype = make_entity<TEST_BRANCH>();
    request->add_relationship_loadable_from_resultset(*prototype->relationships()[0]);
    request->add_relationship_loadable_from_resultset(*prototype->relationships()[1]);
    auto service = DB_SERVICE::make_service(TEST_BRANCH::descriptor(), connection());
    service->load_with_relationships(*request);
    // Each joined column gets an alias with its relationship's prefix, so that the id and name of
    // branch, company and city do not collide in one row. The company is joined with INNER JOIN
    // and the city with LEFT JOIN, so only a missing company removes a branch.
    EXPECT_EQ(
        service->last_query(),
        "SELECT \n\ttest_branch.*, \n\ttest_company_join.id AS test_company_join_id, "
        "\n\ttest_company_join.name AS test_company_join_name, \n\ttest_role_join_city.id AS city_id, "
        "\n\ttest_role_join_city.name AS city_name\nFROM ONLY test_branch"
        "\n\tINNER JOIN test_company test_company_join ON test_branch.test_company_id = test_company_join.id"
        "\n\tLEFT JOIN test_role test_role_join_city ON test_branch.city_id = test_role_join_city.id");
    ASSERT_EQ(service->items().size(), 1u);  // the inner join drops the branch without company
    const ENTITY_REF& branch = service->items()[0];
    EXPECT_EQ(dynamic_cast<const PK_DB_ENTITY&>(*branch).primary_key(), north);
    // The names ACME and Quito were not in the branch's own JSON, so they prove that the related
    // entities were filled from the joined columns.
    EXPECT_EQ(branch->to_json_string(), R"({"id":)" + std::to_string(north) +
                                            R"(,"name":"North","test_company":{"id":)" + c +
                                            R"(,"name":"ACME"},"city":{"id":)" + r + R"(,"name":"Quito"}})");

    // With the left join alone, the branch without city comes back without it.
    auto city_only = DB_REQUEST::default_create();
    city_only->add_relationship_loadable_from_resultset(*prototype->relationships()[1]);
    auto second = DB_SERVICE::make_service(TEST_BRANCH::descriptor(), connection());
    second->load_with_relationships(*city_only);
    ASSERT_EQ(second->items().size(), 2u);
    // The left join yields NULL city columns for this branch, and they must become no entity at
    // all instead of an empty one.
    EXPECT_EQ(relationship<TO_ONE>(second->items()[1], 1).secondary(), nullptr);
}

// Storing one company must also store its two new tags and the rows linking them, and a joined
// load must bring the links back.
TEST_F(DbServiceRelationshipsTest, JoinTableRowsAreWrittenAndReadBack) {
    auto company = make_entity_from_json<TEST_COMPANY>(R"({"name":"ACME"})");
    // Position 1 is the relationship through the join table; position 0 holds the branches.
    auto& tags = relationship<ONE_TO_MANY_JOIN>(company, 1);
    for (const char* label : {"red", "blue"})
        tags.extend(make_entity_from_json<TEST_TAG>(std::string(R"({"label":")") + label + "\"}"));
    auto service = DB_SERVICE::make_service(TEST_COMPANY::descriptor(), connection());
    service->set_item(company);
    // One call covers the whole graph. A link row needs the keys of both sides, so the company and
    // the tags must have theirs before it can be written.
    service->create_or_update_item();
    ASSERT_FALSE(service->has_error());
    const std::int64_t key = company->primary_key();
    // The last inserted id remains the company's, although tags were inserted in the same call.
    EXPECT_EQ(service->last_inserted_id(), key);
    // The tags in memory receive their keys too, so they can be used further without a reload.
    for (const ENTITY_REF& tag : tags.secondaries())
        EXPECT_GT(dynamic_cast<const PK_DB_ENTITY&>(*tag).primary_key(), 0);

    // Reads the join table directly, so the check does not depend on the relationship code being
    // tested.
    SQL_PROBE probe(connection());
    probe.query("SELECT test_tag_id FROM test_company_tag WHERE test_company_id = " + std::to_string(key) +
                " ORDER BY 1");
    EXPECT_EQ(probe.rows.size(), 2u);

    auto request = DB_REQUEST::default_create();
    request->add_relationship_loadable_from_resultset(tags);
    auto reader = DB_SERVICE::make_service(TEST_COMPANY::descriptor(), connection());
    reader->load_with_relationships(*request);
    ASSERT_EQ(reader->items().size(), 2u);  // one row per linked tag
    // Rows are not merged by company: ACME comes back twice, each time with the one tag of its
    // row. Code that needs distinct companies cannot take the item count for it.
    for (const ENTITY_REF& row : reader->items()) {
        EXPECT_EQ(relationship<ONE_TO_MANY_JOIN>(row, 1).secondaries().size(), 1u);
    }
}

TEST_F(DbServiceRelationshipsTest, RelationshipPathLoadsThroughTheRelatedService) {
    const auto company = stored(TEST_COMPANY::descriptor(), R"({"name":"ACME"})");
    const std::string c = std::to_string(company);
    stored(TEST_BRANCH::descriptor(), R"({"name":"A","test_company":{"id":)" + c + "}}");
    stored(TEST_BRANCH::descriptor(), R"({"name":"B","test_company":{"id":)" + c + "}}");
    stored(TEST_BRANCH::descriptor(), R"({"name":"C"})");
    // The key is all the relationship needs to find its rows, so the company itself is not loaded
    // first.
    auto entity = make_entity_with_key<TEST_COMPANY>(company);
    entity->load_relationship(TEST_BRANCH::descriptor(), connection());
    auto& branches = relationship<ONE_TO_MANY>(entity, 0);
    EXPECT_EQ(branches.secondaries().size(), 2u);
    ASSERT_NE(branches.secondary_db_service(), nullptr);
    // The filter on the foreign key is applied in the query itself, which is why branch C, stored
    // without a company, is absent from the two results.
    EXPECT_EQ(branches.secondary_db_service()->last_query(),
              "SELECT * \nFROM ONLY test_branch\nWHERE \n\ttest_company_id=" + c);
    // Without a key there is nothing to filter by, so a new company violates the contract instead
    // of loading branches.
    EXPECT_EQ(test::violated_tag([&] {
                  make_entity<TEST_COMPANY>()->load_relationship(TEST_BRANCH::descriptor(), connection());
              }),
              "setted_primary_key");
}

TEST_F(DbServiceRelationshipsTest, UpdateAndDeleteTexts) {
    const std::string company = std::to_string(stored(TEST_COMPANY::descriptor(), R"({"name":"ACME"})"));
    const std::string key = std::to_string(stored(TEST_BRANCH::descriptor(), R"({"name":"a"})"));
    auto service = DB_SERVICE::make_service(TEST_BRANCH::descriptor(), connection());
    // The branch was stored without a company; this update changes its name and links it in the
    // same statement.
    service->update_entity(std::stoll(key),
                           R"({"id":)" + key + R"(,"name":"b","test_company":{"id":)" + company + "}}");
    EXPECT_EQ(service->last_query(),
              "UPDATE test_branch SET name = 'b', test_company_id = " + company + " WHERE id = " + key + ";");
    service->delete_entity(std::stoll(key));
    EXPECT_EQ(service->last_query(), "DELETE FROM ONLY test_branch WHERE id = " + key);
    // Keys start at 1, so 0 is refused as a precondition. That differs from a positive key without
    // a row, whose deletion succeeds.
    EXPECT_EQ(test::violated_tag([&] { service->delete_entity(0); }), "a_primary_key > 0");
    // The key argument 5 and the id 6 in the JSON name different rows, and the contract refuses to
    // choose between them.
    EXPECT_EQ(test::violated_tag([&] { service->update_entity(5, R"({"id":6})"); }),
              "valid_item_between_request_param_and_json_object");
}

TEST_F(DbServiceRelationshipsTest, InsertIfNotExistsReadsNoKeyBack) {
    auto service = DB_SERVICE::make_service(TEST_NODE::descriptor(), connection());
    service->set_insert_if_not_exists(true);
    service->create_or_update_entity_from_json(R"({"name":"once"})");
    // The body gives no enumerate_id, so it is written as 0.
    EXPECT_EQ(service->last_query(),
              "INSERT INTO test_node\n\t(id, name, enumerate_id)\nVALUES\n\t(DEFAULT, 'once', 0)"
              "\nON CONFLICT DO NOTHING");
    // With ON CONFLICT DO NOTHING the statement may insert no row and so have no key to return.
    // The key stays 0 even when, as here, the row is new; a caller who needs it has to load the
    // row.
    EXPECT_EQ(dynamic_cast<const PK_DB_ENTITY&>(*service->item()).primary_key(), 0);
    EXPECT_EQ(service->last_inserted_id(), 0);
}

// Runs through the values a default_selected_ setting can have in this suite's configuration: "-1"
// for nodes, 0 for roles, none for companies and the non-numeric "abc" for tags.
TEST_F(DbServiceRelationshipsTest, SelectedFollowsTheConfiguration) {
    for (const char* name : {"a", "b", "c"})
        stored(TEST_NODE::descriptor(), std::string(R"({"name":")") + name + "\"}");
    // The request exists only because selected() takes one by reference. It must outlive the
    // pointer taken from it.
    WSF_REQUEST web({{"REQUEST_METHOD", "POST"}, {"PATH_INFO", "/test_node"}}, "");
    auto request = REST_REQUEST::make(web, make_entity<TEST_NODE>());
    REST_REQUEST* none = request.get();  // "selected" reads nothing of it
    auto nodes = DB_SERVICE::make_service(TEST_NODE::descriptor(), connection());
    ENTITY_REF last = nodes->selected(*none);  // "-1": the greatest key
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(dynamic_cast<const TEST_NODE&>(*last).name(), "c");
    // A plain service offers "selected" as its only callable feature.
    EXPECT_EQ(nodes->callable_features().size(), 1u);
    EXPECT_EQ(nodes->callable_features().count("selected"), 1u);

    auto roles = DB_SERVICE::make_service(TEST_ROLE::descriptor(), connection());
    // A configured key without a row gives null and leaves an error on the service, but violates
    // no contract.
    EXPECT_EQ(roles->selected(*none), nullptr);  // key 0: no row
    EXPECT_EQ(roles->last_error()->out(),
              "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");

    ::testing::internal::CaptureStdout();
    // A missing setting is tolerated: the result is null and a warning goes to standard output.
    EXPECT_EQ(DB_SERVICE::make_service(TEST_COMPANY::descriptor(), connection())->selected(*none), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "WARN: Unavailable value 'default_selected_test_company'"),
              std::string::npos);
    // A setting that is present but not a number is treated more strictly than a missing one and
    // ends in a contract violation.
    EXPECT_EQ(test::violated_tag(
                  [&] { DB_SERVICE::make_service(TEST_TAG::descriptor(), connection())->selected(*none); }),
              "is_integer_64");
}

TEST_F(DbServiceRelationshipsTest, RegistryFindsServicesByType) {
    // Compares addresses: a type is identified by its one descriptor object, not by an equal
    // description.
    EXPECT_EQ(&registry_->service_of(TEST_BRANCH::descriptor()).entity_type(), &TEST_BRANCH::descriptor());
    // Clearing the environment takes away the services that the registry looks up, so the same
    // call that just succeeded now fails. The next test's SetUp builds a new registry.
    ZEM_ENVIRONMENT::app_instance().clear();
    LOG_CAPTURE log;
    EXPECT_EQ(test::violated_tag([&] { registry_->service_of(TEST_BRANCH::descriptor()); }), "service_found");
    EXPECT_TRUE(log.has("(ZEM_ENVIRONMENT):Service TYPE [TEST_BRANCH] NOT FOUND!"));
}

}  // namespace
}  // namespace ewf
