// A service's items: one list for the service's life, refilled by every load and by the
// features that answer a list of the service's own type.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "persistence/services/db_service.hpp"
#include "support/feature_call.hpp"
#include "support/log_capture.hpp"
#include "support/test_entities.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// Fetches the connection anew on each call, so callers hold no copy of their own.
DB_CONNECTION& connection() {
    return APP_CONFIGURATION::app_instance().db_connection();
}

// A company service whose features answer a list of companies or a list of branches.
class LISTING_SERVICE : public DB_SERVICE {
  public:
    // The constructor is protected, which rules out std::make_unique. Setup follows as a second
    // step, when virtual calls already reach this class's overrides.
    static std::unique_ptr<LISTING_SERVICE> make(DB_CONNECTION& connection) {
        std::unique_ptr<LISTING_SERVICE> service(new LISTING_SERVICE());
        service->make_on(connection);
        return service;
    }
    // The feature hands out this very list object, so a test chooses the next answer by changing
    // its contents.
    std::shared_ptr<ENTITY_LIST> answer = std::make_shared<ENTITY_LIST>();

  protected:
    LISTING_SERVICE() : DB_SERVICE(TEST_COMPANY::descriptor()) {}
    void set_callable_features() override {
        // The base registers its own features first; leaving this out would drop them.
        DB_SERVICE::set_callable_features();
        // The lambda captures the service by pointer and must not outlive it.
        add_callable_feature("answer", [this](REST_REQUEST&) -> FEATURE_RESULT { return answer; });
    }
};

class DbServiceItemsTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        recreate_test_tables(connection());
        registry_ = std::make_unique<TEST_REGISTRY>(connection());
    }

    // Stores one row through a throwaway service and returns the key that the insert wrote back
    // into the item.
    static std::int64_t stored(const ENTITY_TYPE& type, const std::string& json) {
        auto service = DB_SERVICE::make_service(type, connection());
        service->create_or_update_entity_from_json(json);
        return dynamic_cast<const PK_DB_ENTITY&>(*service->item()).primary_key();
    }

    std::unique_ptr<TEST_REGISTRY> registry_;
};

// The relationship does not copy what its service loads: it holds the service's list, so its
// contents follow each later load. The count goes from 1 (branch A, linked to the company) to 2 (A
// and B) to 0 (a key that finds nothing).
TEST_F(DbServiceItemsTest, ARelationshipHoldingTheServicesListSeesItsLaterLoads) {
    const std::string c = std::to_string(stored(TEST_COMPANY::descriptor(), R"({"name":"ACME"})"));
    stored(TEST_BRANCH::descriptor(), R"({"name":"A","test_company":{"id":)" + c + "}}");
    stored(TEST_BRANCH::descriptor(), R"({"name":"B"})");
    auto company = make_entity_with_key<TEST_COMPANY>(std::stoll(c));
    company->load_relationship(TEST_BRANCH::descriptor(), connection());
    auto& branches = dynamic_cast<ONE_TO_MANY&>(*company->relationships()[0]);
    ASSERT_EQ(branches.secondaries().size(), 1u);

    DB_SERVICE& service = *branches.secondary_db_service();
    // Keeping the list pointer lets the test tell a refilled list from a new one with equal
    // contents.
    const auto list = service.items_list();
    service.load_all();
    EXPECT_EQ(service.items_list(), list);
    EXPECT_EQ(branches.secondaries().size(), 2u);  // the relationship took the service's one list
    // A key far above the few rows just stored, such as 1001 for company 1, matches no branch; the
    // failed load still empties the list.
    service.load_from_primary_key(std::stoll(c) + 1000);
    EXPECT_EQ(service.items_list(), list);
    EXPECT_TRUE(branches.secondaries().empty());
}

TEST_F(DbServiceItemsTest, AFeatureReplacesItemsOnlyWithAListOfTheServicesType) {
    stored(TEST_COMPANY::descriptor(), R"({"name":"ACME"})");
    stored(TEST_COMPANY::descriptor(), R"({"name":"Initech"})");
    auto service = LISTING_SERVICE::make(connection());
    service->load_all();
    const auto list = service->items_list();
    // A copy is needed, since the list behind the pointer is refilled in place and would otherwise
    // be compared with itself.
    const ENTITY_LIST loaded = *list;
    ASSERT_EQ(loaded.size(), 2u);

    LOG_CAPTURE log;
    // A branch makes the answer a list of the wrong type for a company service: the loaded
    // companies must stay, and the mismatch is only logged.
    service->answer->push_back(make_entity<TEST_BRANCH>());
    FEATURE_CALL foreign("answer", {}, make_entity<TEST_COMPANY>(), "/test_company");
    service->call_associated_feature(*foreign);
    EXPECT_EQ(*service->items_list(), loaded);
    EXPECT_TRUE(
        log.has("(DB_SERVICE [TEST_COMPANY]):call_associated_feature--> feature 'answer' could not "
                "process result of function, type is ZEM_LINKED_LIST [TEST_BRANCH]"));

    // Swaps the branch for the second company, so the same feature now answers a list of the
    // service's own type.
    service->answer->assign({loaded[1]});
    FEATURE_CALL own("answer", {}, make_entity<TEST_COMPANY>(), "/test_company");
    service->call_associated_feature(*own);
    EXPECT_EQ(service->items_list(), list);  // the same list object, refilled
    EXPECT_EQ(*list, ENTITY_LIST{loaded[1]});
    // An answer that is a list fills items only; there is no single item afterwards.
    EXPECT_EQ(service->item(), nullptr);
}

}  // namespace
}  // namespace ewf
