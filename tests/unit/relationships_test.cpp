/*
 * Checks relationships between two entity types, both on their own and as installed in an entity:
 * derived SQL names, join tables, select clauses, equality, copies, JSON in both directions and
 * readiness for insert. Bare relationships get their types from the helper below and then their
 * owner through a make call. The other tests take the relationships that make_entity has installed
 * and reach them by index, so they depend on the order in which the test entities declare them.
 * Broken contracts are compared by the tag that violated_tag returns.
 */
#include <gtest/gtest.h>

#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/many_to_one_join.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/relationships/one_to_many_join.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"

namespace ewf {
namespace {

using namespace test;

// Sets the two types but attaches no owner, so a make call must follow where a test needs one. The
// result keeps its concrete type because the make functions differ between kinds.
template <typename Kind>
std::unique_ptr<Kind> relationship(const ENTITY_TYPE& primary, const ENTITY_TYPE& secondary) {
    auto r = std::make_unique<Kind>();
    r->set_types(primary, secondary);
    return r;
}

TEST(RelationshipsTest, NamesFollowClassesAndTables) {
    // The owner is a company although the primary type is TEST_BRANCH. The key name below is still
    // "test_branch_id", so names come from set_types and not from the entity passed to make.
    auto company = make_entity<TEST_COMPANY>();
    auto r = relationship<MANY_TO_ONE>(TEST_BRANCH::descriptor(), TEST_TAG::descriptor());
    r->make(company.get(), true);
    EXPECT_EQ(r->primary_foreign_key(), "test_branch_id");
    EXPECT_EQ(r->secondary_foreign_key(), "test_tag_id");  // the class, not the table "tag"
    EXPECT_EQ(r->secondary_join_alias(), "tag_join");      // the table
    EXPECT_EQ(r->secondary_join_as_field_name("name"), "tag_join_name");
    EXPECT_EQ(r->class_for_logger(), "MANY_TO_ONE [TEST_BRANCH, TEST_TAG]");
    EXPECT_EQ(r->primaries().size(), 1u);
    EXPECT_TRUE(r->secondary_required());
    EXPECT_EQ(r->out(), "TEST_BRANCH->TEST_TAG FALLIBLE:Fallible, error_status:False");
    // Two calls give two distinct objects, so filling one prototype cannot change another.
    EXPECT_NE(r->secondary_prototype(), r->secondary_prototype());
}

TEST(RelationshipsTest, TypesEqualityTakesKindTypesAndIdentifier) {
    auto branch = make_entity<TEST_BRANCH>();
    // The foreign key is built from the identifier: "city" gives "city_id". An empty identifier
    // still gives the non-empty key "_id", so the later call with one can only break the
    // identifier check.
    auto make_role = [&](const char* identifier) {
        auto r = relationship<IDENTIFIABLE_MANY_TO_ONE>(TEST_BRANCH::descriptor(), TEST_ROLE::descriptor());
        r->make_identifiable(branch.get(), false, identifier, std::string(identifier) + "_id");
        return r;
    };
    EXPECT_FALSE(make_role("city")->is_types_equal(*make_role("kind")));
    EXPECT_TRUE(make_role("city")->is_types_equal(*make_role("city")));
    // These two never go through make: the comparison needs the kind and the types, not an owner.
    // Their types are the same, so the kind alone makes them unequal.
    auto many = relationship<MANY_TO_ONE>(TEST_BRANCH::descriptor(), TEST_ROLE::descriptor());
    auto one = relationship<ONE_TO_ONE>(TEST_BRANCH::descriptor(), TEST_ROLE::descriptor());
    EXPECT_FALSE(many->is_types_equal(*one));
    EXPECT_EQ(test::violated_tag([&] { make_role(""); }), "not an_identifier.is_empty");
    // The identifier is a good one here, which leaves the foreign key as the argument that breaks
    // the contract.
    auto no_fk = relationship<IDENTIFIABLE_MANY_TO_ONE>(TEST_BRANCH::descriptor(), TEST_ROLE::descriptor());
    EXPECT_EQ(test::violated_tag([&] { no_fk->make_identifiable(branch.get(), false, "city", ""); }),
              "not a_fk.is_empty");
}

TEST(RelationshipsTest, JoinTables) {
    auto company = make_entity<TEST_COMPANY>();
    // The derived name takes the table of the secondary, "tag", and not its class, which would
    // have given "test_company_test_tag".
    auto tags = relationship<ONE_TO_MANY_JOIN>(TEST_COMPANY::descriptor(), TEST_TAG::descriptor());
    tags->make(company.get(), false);
    EXPECT_EQ(tags->join_table_name(), "test_company_tag");
    auto named = relationship<ONE_TO_MANY_JOIN>(TEST_COMPANY::descriptor(), TEST_TAG::descriptor());
    named->make_from_join_table_name(company.get(), false, "event_entity");
    EXPECT_EQ(named->join_table_name(), "event_entity");
    auto empty = relationship<MANY_TO_ONE_JOIN>(TEST_TAG::descriptor(), TEST_COMPANY::descriptor());
    EXPECT_EQ(test::violated_tag([&] { empty->make_from_join_table_name(company.get(), false, ""); }),
              "join_table_name.count > 0");
}

TEST(RelationshipsTest, SelectItemsOfExportedColumns) {
    test::LOG_CAPTURE log;
    auto company = make_entity<TEST_COMPANY>();
    auto branches = relationship<ONE_TO_MANY>(TEST_COMPANY::descriptor(), TEST_BRANCH::descriptor());
    branches->make(company.get(), false);
    // The key column is selected even when a type exports nothing, as TEST_MUTE shows below.
    // TEST_BRANCH exports its id as well, so the same clause comes twice, and the comparison also
    // fixes the order.
    EXPECT_EQ(branches->to_api_select_clauses(),
              (std::vector<std::string>{"test_branch.id AS test_branch_join_id",
                                        "test_branch.id AS test_branch_join_id",
                                        "test_branch.name AS test_branch_join_name"}));
    // Checked before the next relationship writes to the same log, so that the single line
    // expected later can be put down to TEST_MUTE alone.
    EXPECT_TRUE(log.lines.empty());
    auto mutes = relationship<ONE_TO_MANY_JOIN>(TEST_COMPANY::descriptor(), TEST_MUTE::descriptor());
    mutes->make(company.get(), false);
    EXPECT_EQ(mutes->to_api_select_clauses(), std::vector<std::string>{"test_mute.id AS test_mute_join_id"});
    // Stops the test when the count differs, because indexing an empty list on the next line would
    // be undefined behaviour.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text,
              "(ONE_TO_MANY_JOIN [TEST_COMPANY, TEST_MUTE]):query_from_relationships: beware, no exported "
              "field were "
              "found for TEST_MUTE");
    // A secondary that cannot be exported breaks a contract, whereas an exportable one without
    // exported fields just logs a warning.
    auto to_node = relationship<ONE_TO_MANY>(TEST_COMPANY::descriptor(), TEST_NODE::descriptor());
    to_node->make(company.get(), false);
    EXPECT_EQ(test::violated_tag([&] { to_node->to_api_select_clauses(); }),
              "secondary_must_be_exportable_and_not_null");
}

TEST(RelationshipsTest, CopiesKeepTheOriginalUnchanged) {
    auto branch = make_entity<TEST_BRANCH>();
    // The reference points into the list held by branch, so branch has to stay alive until the
    // last check.
    const RELATIONSHIP& original = *branch->relationships()[0];
    RELATIONSHIP_REF copy = original.clone();
    copy->set_loadable_from_resultset(true);
    EXPECT_FALSE(original.loadable_from_resultset());
    // The flag now differs between the two, yet they remain equal: being loadable is not part of
    // type equality.
    EXPECT_TRUE(copy->is_types_equal(original));
}

TEST(RelatedEntitiesTest, DeclaredRelationshipsAndLookUps) {
    test::LOG_CAPTURE log;
    auto branch = make_entity<TEST_BRANCH>();
    // The order is company at 0, the "city" role at 1 and the "kind" role at 2. Other tests in
    // this suite use these positions directly, so a change of order in TEST_BRANCH breaks them
    // too.
    ASSERT_EQ(branch->relationships().size(), 3u);
    // Look-up by type ignores letter case, but look-up by identifier does not: "TEST_company" is
    // found, while "Kind" is not.
    EXPECT_EQ(branch->relationship_where_secondary_is_type("TEST_company"), branch->relationships()[0].get());
    // Both roles have this type and the first one declared wins. To reach the second, the caller
    // must add the identifier, as in the combined look-up with "kind".
    EXPECT_EQ(branch->relationship_where_secondary_is_type("test_role"), branch->relationships()[1].get());
    EXPECT_EQ(branch->relationship_where_secondary_is_type("other"), nullptr);
    EXPECT_EQ(branch->relationship_where_secondary_is_identifiable("kind"), branch->relationships()[2].get());
    EXPECT_EQ(branch->relationship_where_secondary_is_identifiable("Kind"), nullptr);
    EXPECT_EQ(branch->relationship_where_secondary_is_type_identifiable("TEST_ROLE", "kind"),
              branch->relationships()[2].get());
    // The company relationship at 0 is passed over because it has no identifier. Both sides are
    // compared as IDENTIFIABLE pointers, since a cast to another base may change the address.
    EXPECT_EQ(branch->relationship_from_type_conformance<IDENTIFIABLE>(),
              dynamic_cast<IDENTIFIABLE*>(branch->relationships()[1].get()));
    EXPECT_EQ(test::violated_tag([&] { branch->relationship_where_secondary_is_type(""); }),
              "not a_type_s.is_empty");
}

TEST(RelatedEntitiesTest, JsonGoesOneLevelDeep) {
    auto company = make_entity_with_key<TEST_COMPANY>(1);
    company->name = "ACME";
    auto branch = make_entity_with_key<TEST_BRANCH>(2);
    branch->name = "North";
    auto city = make_entity_with_key<TEST_ROLE>(3);
    city->name = "Quito";
    // The city is set before the company, but the expected text has the company first: members
    // follow the declared order. The role is written under its identifier "city", and the unset
    // "kind" writes nothing.
    dynamic_cast<TO_ONE*>(branch->relationships()[1].get())->set_secondary(city);
    dynamic_cast<TO_ONE*>(branch->relationships()[0].get())->set_secondary(company);

    EXPECT_EQ(
        branch->to_json_string(),
        R"({"id":2,"name":"North","test_company":{"id":1,"name":"ACME"},"city":{"id":3,"name":"Quito"}})");
    // The level stays on the entity between calls. The first write leaves it at 1, so the second
    // leaves out the relationships and a third breaks the bound.
    EXPECT_EQ(branch->to_json_relationships_level_index(), 1);
    EXPECT_EQ(branch->to_json_string(), R"({"id":2,"name":"North"})");
    EXPECT_EQ(test::violated_tag([&] { branch->to_json(); }),
              "to_json_relationships_level_index <= to_json_relationships_level_max + 1");

    // A branch written inside its company shows none of its own relationships; an empty
    // to-many relationship writes no member.
    auto owner = make_entity_with_key<TEST_COMPANY>(1);
    owner->name = "ACME";
    auto member = make_entity_with_key<TEST_BRANCH>(2);
    member->name = "North";
    // Gives the member something that could be written, so that the missing "city" in the owner's
    // text proves the relationships were left out.
    dynamic_cast<TO_ONE*>(member->relationships()[1].get())->set_secondary(city);
    dynamic_cast<TO_MANY*>(owner->relationships()[0].get())->extend(member);
    EXPECT_TRUE(dynamic_cast<TO_MANY*>(owner->relationships()[1].get())->secondaries().empty());
    EXPECT_EQ(owner->to_json_string(), R"({"id":1,"name":"ACME","test_branch":[{"id":2,"name":"North"}]})");
    // Being written inside another entity leaves the level at 2, against 1 for the branch that was
    // written directly.
    EXPECT_EQ(member->to_json_relationships_level_index(), 2);

    // Entities that hold each other stop at the nesting bound instead of recursing.
    auto& company_branches = dynamic_cast<TO_MANY&>(*company->relationships()[0]);
    // The branch already has this company as its secondary, so adding it here closes a cycle
    // between the two.
    company_branches.extend(branch);
    EXPECT_EQ(test::violated_tag([&] { company->to_json(); }),
              "to_json_relationships_level_index <= to_json_relationships_level_max + 1");
    company_branches.set_secondaries(std::make_shared<ENTITY_LIST>());  // no cycle left behind
}

TEST(RelatedEntitiesTest, EntityWithoutRelationshipsCannotBeMade) {
    struct LONELY : RELATED_PK_DB_ENTITY {
        // A local class cannot have static data members, so the descriptor lives as a static
        // inside this function. That also keeps the returned reference valid after the call.
        static const ENTITY_TYPE& descriptor() {
            static const ENTITY_TYPE type{{"LONELY"}, "", nullptr};
            return type;
        }
        const ENTITY_TYPE& entity_type() const override { return descriptor(); }
        void set_relationships() override {}
    };
    EXPECT_EQ(test::violated_tag([] { make_entity<LONELY>(); }),
              "related_entity_has_at_least_one_relationship");
}

TEST(RelatedEntitiesTest, BodyMembersSetToOneRelationships) {
    test::LOG_CAPTURE log;
    // The company is matched by type name and the role by its identifier "kind". The string under
    // "city" is logged and skipped, and "test_role" sets neither role, as the checks on both show.
    auto branch = make_entity_from_json<TEST_BRANCH>(
        R"({"name":"South","test_company":{"id":4,"name":"Co"},"kind":{"id":8},"city":"Quito","test_role":{"name":"x"}})");
    // A relationship member of the wrong shape is logged but does not put the entity in error.
    EXPECT_FALSE(branch->has_error());
    EXPECT_EQ(branch->name, "South");
    auto company = dynamic_cast<TO_ONE*>(branch->relationships()[0].get())->secondary();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(dynamic_cast<TEST_COMPANY&>(*company).primary_key(), 4);
    EXPECT_EQ(dynamic_cast<TEST_COMPANY&>(*company).name, "Co");
    auto kind = dynamic_cast<TO_ONE*>(branch->relationships()[2].get())->secondary();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(dynamic_cast<TEST_ROLE&>(*kind).primary_key(), 8);
    EXPECT_EQ(dynamic_cast<TO_ONE*>(branch->relationships()[1].get())->secondary(), nullptr);
    auto texts = log.texts();
    EXPECT_NE(
        std::find(
            texts.begin(), texts.end(),
            "(TEST_BRANCH):set_from_json->Strange json string, the inside object is not an object but seems "
            "into relationships of current Entity:\"Quito\""),
        texts.end());

    // A related object must bring a usable key, and -1 does not count as one.
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<TEST_BRANCH>(R"({"test_company":{"id":-1}})"); }),
              "json_obj_has_pk");
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<TEST_COMPANY>(R"({"test_branch":{"id":1}})"); }),
              "not_implemented");
    // The empty member name gets as far as the look-up by type and breaks the same precondition as
    // a direct call with an empty name.
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<TEST_BRANCH>(R"({"":{"id":1}})"); }),
              "not a_type_s.is_empty");
    // Text that cannot be parsed breaks no contract: the entity is still returned and carries the
    // error.
    auto unparsable = make_entity_from_json<TEST_BRANCH>("{oops");
    ASSERT_TRUE(unparsable->has_error());
    // Searching backwards from position 0 tests for a prefix, so the rest of the message is left
    // open.
    EXPECT_EQ(unparsable->last_error()->message().rfind(
                  "Error parsing Json object from string, parser is not valid:\n{oops", 0),
              0u);
}

TEST(RelatedEntitiesTest, InsertNeedsStoredToOneSecondaries) {
    auto branch = make_entity<TEST_BRANCH>();
    // An unset secondary does not block an insert, but one without a key does. Once the company
    // has key 7, the branch can be inserted again.
    EXPECT_TRUE(branch->valid_for_insert());
    auto company = dynamic_cast<TO_ONE*>(branch->relationships()[0].get());
    company->set_secondary(make_entity<TEST_COMPANY>());
    EXPECT_FALSE(branch->valid_for_insert());
    company->set_secondary(make_entity_with_key<TEST_COMPANY>(7));
    EXPECT_TRUE(branch->valid_for_insert());
    // A branch that has its own key counts as stored, so it can be updated but not inserted.
    auto stored = make_entity_with_key<TEST_BRANCH>(5);
    EXPECT_FALSE(stored->valid_for_insert());
    EXPECT_TRUE(stored->valid_for_update());
}

TEST(RelatedEntitiesTest, LoadableFlagsComeFromEqualRelationships) {
    auto prototype = make_entity<TEST_BRANCH>();
    auto request_side = make_entity<TEST_BRANCH>();
    // Relationships 1 and 2 differ only by identifier. The flag must reach 2 and leave 1 alone,
    // which shows that they are matched by full type equality across the two entities.
    request_side->relationships()[2]->set_loadable_from_resultset(true);
    prototype->set_relationship_loadable_from_resultset(*request_side);
    EXPECT_FALSE(prototype->relationships()[0]->loadable_from_resultset());
    EXPECT_FALSE(prototype->relationships()[1]->loadable_from_resultset());
    EXPECT_TRUE(prototype->relationships()[2]->loadable_from_resultset());
}

}  // namespace
}  // namespace ewf
