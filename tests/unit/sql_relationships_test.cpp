// SQL pieces that come from relationships: foreign keys of inserts, joins through join
// tables, exported columns of joined tables, relationships of a request.
#include <gtest/gtest.h>

#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/sql/composed_sql_query.hpp"
#include "persistence/sql/db_request.hpp"
#include "persistence/sql/sql_insert.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

using namespace test;

// The cast is on a reference, so a link of another kind throws std::bad_cast instead of giving
// null. The result is the entity's own link: setting its secondary changes what a later insert of
// that entity writes.
TO_ONE& to_one(const RELATED_DB_ENTITY& entity, std::size_t i) {
    return dynamic_cast<TO_ONE&>(*entity.relationships()[i]);
}

TEST(SqlRelationshipsTest, InsertWritesForeignKeysAfterOwnColumns) {
    auto branch = make_entity<TEST_BRANCH>();
    branch->name = "O'Neil";
    // No link has a secondary yet, so no foreign key column appears. The quote in the name is
    // doubled inside the literal.
    EXPECT_EQ(SQL_INSERT::make(branch)->to_sql(),
              "INSERT INTO test_branch\n\t(id, name)\nVALUES\n\t(DEFAULT, 'O''Neil')");
    // Links 0 and 2 are filled and link 1 is left alone, so two foreign keys follow the own
    // columns, in link order. Key 0 counts as a real key: a_kind_id is written with 0 rather than
    // left out.
    to_one(*branch, 0).set_secondary(make_entity_with_key<TEST_COMPANY>(12));
    to_one(*branch, 2).set_secondary(make_entity_with_key<TEST_ROLE>(0));
    auto insert = SQL_INSERT::make(branch);
    insert->set_on_conflict_action(SQL_INSERT::on_conflict_action_do_nothing);
    EXPECT_EQ(insert->to_sql(),
              "INSERT INTO test_branch\n\t(id, name, test_company_id, a_kind_id)\nVALUES\n\t(DEFAULT, "
              "'O''Neil', 12, 0)"
              "\nON CONFLICT DO NOTHING");
    // A company's links are to-many (the tests below cast 0 to ONE_TO_MANY and 1 to
    // ONE_TO_MANY_JOIN). They give an insert no column to write, so it stops with this tag.
    EXPECT_EQ(test::violated_tag([] { SQL_INSERT::make(make_entity<TEST_COMPANY>())->to_sql(); }),
              "untreated_relationship_type");
}

TEST(SqlRelationshipsTest, JoinTablePieces) {
    auto company = make_entity_with_key<TEST_COMPANY>(7);
    auto& tags = dynamic_cast<ONE_TO_MANY_JOIN&>(*company->relationships()[1]);
    auto joins = tags.to_joins();
    // An assertion that ends the test, since the lines below index both joins. Their order
    // matters: the second one's condition names test_company_tag, which the first brings in.
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0]->to_sql(),
              "INNER JOIN test_company_tag ON test_company.id = test_company_tag.test_company_id");
    EXPECT_EQ(joins[1]->to_sql(), "INNER JOIN tag ON test_company_tag.test_tag_id = tag.id");
    EXPECT_EQ(tags.to_constraint()->to_sql(), "test_company.id = 7");
    // The constraint takes the key from the company at the time of the call, so the same link
    // yields 7 before this line and 9 after it.
    company->set_primary_key(9);
    EXPECT_EQ(tags.to_constraint()->to_sql(), "test_company.id = 9");
}

TEST(SqlRelationshipsTest, ExportedColumnsOfAJoinedTable) {
    // Made before the query so that the warning expected at the end is captured.
    test::LOG_CAPTURE log;
    auto branch = make_entity<TEST_BRANCH>();
    auto query = COMPOSED_SQL_QUERY::make(branch);
    // The first name qualifies the column and the second prefixes its output name: column id
    // becomes test_role_join_city.id AS city_id.
    query->add_api_exportable_fields_to_select("test_role_join_city", "city", *branch->relationships()[1]);
    EXPECT_EQ(query->select_clauses(), (std::vector<std::string>{"test_role_join_city.id AS city_id",
                                                                 "test_role_join_city.name AS city_name"}));
    auto company = make_entity<TEST_COMPANY>();
    // This link is built by hand, not taken from the company: its two types are set first, then it
    // is made for the company.
    auto mutes = std::make_unique<ONE_TO_MANY_JOIN>();
    mutes->set_types(TEST_COMPANY::descriptor(), TEST_MUTE::descriptor());
    mutes->make(company.get(), false);
    query->add_api_exportable_fields_to_select("test_mute", "test_mute_join", *mutes);
    // TEST_MUTE exports no field, so the two clauses from the first call stay as they were and a
    // warning is logged. The single log line also shows that the first call logged nothing.
    EXPECT_EQ(query->select_clauses().size(), 2u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0].text,
        "(COMPOSED_SQL_QUERY):query_from_relationships: beware, no exported field were found for TEST_MUTE");
}

TEST(SqlRelationshipsTest, RequestsHoldLoadableCopies) {
    auto request = DB_REQUEST::default_create();
    EXPECT_FALSE(request->has_relationships());
    auto branch = make_entity<TEST_BRANCH>();
    const RELATIONSHIP& company = *branch->relationships()[0];
    // A plain clone is not marked as loadable, and the request refuses it.
    EXPECT_EQ(test::violated_tag([&] { request->add_relationship(company.clone()); }),
              "a_relationship.loadable_from_resultset");
    // The request stores a copy marked loadable; the link passed in keeps its own state, as the
    // checks below show.
    request->add_relationship_loadable_from_resultset(company);
    EXPECT_TRUE(request->has_relationships());
    EXPECT_FALSE(company.loadable_from_resultset());
    ASSERT_EQ(request->relationships()->size(), 1u);
    EXPECT_TRUE((*request->relationships())[0]->loadable_from_resultset());
    EXPECT_TRUE((*request->relationships())[0]->is_types_equal(company));
}

TEST(SqlRelationshipsTest, ARequestsCopySharesNoRelatedEntityWithTheOriginal) {
    auto company = make_entity_from_json<TEST_COMPANY>(R"({"id":3,"name":"ACME"})");
    auto& branches = dynamic_cast<ONE_TO_MANY&>(*company->relationships()[0]);
    auto branch = make_entity_from_json<TEST_BRANCH>(R"({"id":5,"name":"North"})");
    branches.extend(branch);
    auto request = DB_REQUEST::default_create();
    request->add_relationship_loadable_from_resultset(branches);
    const auto& copy = dynamic_cast<const ONE_TO_MANY&>(*(*request->relationships())[0]);

    // Both changes come after the request took its copy. The original list now has two branches,
    // the first named South, while the copy must still hold one branch named North with key 5.
    branch->set_name("South");
    branches.extend(make_entity<TEST_BRANCH>());
    ASSERT_EQ(copy.secondaries().size(), 1u);
    const auto& copied = dynamic_cast<const TEST_BRANCH&>(*copy.secondaries()[0]);
    EXPECT_NE(&copied, branch.get());
    EXPECT_EQ(copied.name, "North");
    EXPECT_EQ(copied.primary_key(), 5);

    // A to-one link is copied the same way.
    auto with_company = make_entity<TEST_BRANCH>();
    // This link is the second one added to the same request, hence index 1 below. The company is
    // renamed after the copy, so the linked one must still read ACME.
    to_one(*with_company, 0).set_secondary(company);
    request->add_relationship_loadable_from_resultset(*with_company->relationships()[0]);
    company->set_name("Renamed");
    const auto& linked = dynamic_cast<const TO_ONE&>(*(*request->relationships())[1]);
    EXPECT_EQ(dynamic_cast<const TEST_COMPANY&>(*linked.secondary()).name, "ACME");
}

}  // namespace
}  // namespace ewf
