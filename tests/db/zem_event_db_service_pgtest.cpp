// The event service on the real database: `add_event` with its link rows, the status named in
// a body and found through the enumerate name cache, and the listing feature called directly.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/services/zem_environment.hpp"
#include "reference/enumerate_db_service.hpp"
#include "reference/pk_db_entity_from_class_name.hpp"
#include "reference/zem_event_db_service.hpp"
#include "support/contract_expect.hpp"
#include "support/feature_call.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// Each test gets a small status list, a predictable event key sequence and a registry with the
// dedicated enumerate and event services. Parsing a status named in a body depends on that
// registry, so a test that needs other services swaps them with register_services.
class ZemEventDbServiceTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        lay_out_tables();
        // Statuses 7 'info' and 8 'warn' hang under 6 through enumerate_id. The restarted sequence
        // makes the first stored event 100, the next 101, and so on, which the expected texts
        // below rely on.
        SQL_PROBE(connection())
            .update(
                "INSERT INTO enumerate (id, name, enumerate_id) VALUES (6,'Event status',NULL),(7,'info',6),"
                "(8,'warn',6);ALTER SEQUENCE event_id_seq RESTART WITH 100");
        enumerates_ = ENUMERATE_DB_SERVICE::make(connection());
        events_ = ZEM_EVENT_DB_SERVICE::make(connection());
        register_services({enumerates_.get(), events_.get()});
    }
    // Leaves the tables as the schema makes them: empty.
    void TearDown() override {
        // Comes before the fixture's members are destroyed, so that the registry does not outlive
        // the two services it refers to.
        ZEM_ENVIRONMENT::app_instance().clear();
        lay_out_tables();
    }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    static void lay_out_tables() {
        const std::string ddl = schema_tables_ddl({"enumerate", "event", "event_entity"});
        ASSERT_FALSE(ddl.empty());
        SQL_PROBE(connection()).update(ddl);
    }
    static void register_services(std::initializer_list<DB_SERVICE*> services) {
        // Clearing first makes the new list replace the old one instead of adding to it. The
        // pointers are borrowed: the caller keeps the services alive while they are registered.
        ZEM_ENVIRONMENT::app_instance().clear();
        for (DB_SERVICE* service : services) ZEM_ENVIRONMENT::app_instance().add_db_service(*service);
    }
    // Reads the first column only, which must be non-null text. The queries therefore join several
    // columns into one with concat_ws or cast a key with ::text.
    static std::vector<std::string> rows(const std::string& sql) {
        SQL_PROBE probe(connection());
        probe.query(sql);
        std::vector<std::string> texts;
        for (const ODBC_ROW& row : probe.rows) texts.push_back(std::get<ODBC_TEXT>(*row.value(1)).text);
        return texts;
    }

    // Builds an event that is complete but not stored. The status comes from the enumerate
    // service's name look-up, so the seeded 'info' row has to exist; each record is a class name
    // with a key, turned into a linked entity.
    ZEM_EVENT_REF event_linked_to(const std::vector<std::pair<std::string, std::int64_t>>& records) {
        auto event = make_entity<ZEM_EVENT>();
        event->set_title("Import");
        event->set_content(WIDE_TEXT{"{\"warnings\":[\"line 3\"]}"});
        event->set_status(enumerates_->enumerate_cash_from_name("info"));
        for (const auto& [class_name, key] : records)
            event->add_entity(pk_db_entity_from_class_name(class_name, key));
        return event;
    }

    std::unique_ptr<ENUMERATE_DB_SERVICE> enumerates_;
    std::unique_ptr<ZEM_EVENT_DB_SERVICE> events_;
};

TEST_F(ZemEventDbServiceTest, AddEventStoresTheEventAndOneLinkRowPerRecord) {
    // Links are written as event|entity|class. The query sorts by class, so for the second event
    // "branch" comes before "measuring_point" although it was added after it. The last case has no
    // record and expects an event without link rows.
    const struct {
        std::vector<std::pair<std::string, std::int64_t>> records;
        std::vector<std::string> links;
    } cases[] = {
        {{{"measuring_point", 7}}, {"100|7|measuring_point"}},
        {{{"measuring_point", 7}, {"branch", 3}}, {"101|3|branch", "101|7|measuring_point"}},
        {{}, {}},
    };
    std::int64_t key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(key);
        ZEM_EVENT_REF event = event_linked_to(c.records);
        LOG_CAPTURE log;
        events_->add_event(event);
        EXPECT_EQ(events_->last_inserted_id(), key);
        EXPECT_EQ(event->primary_key(), key);
        // After the call the service holds no item and the event has dropped its linked entities:
        // the links now live in event_entity alone.
        EXPECT_EQ(events_->item(), nullptr);
        EXPECT_TRUE(event->entities_relationship().secondaries().empty());
        EXPECT_EQ(rows("SELECT concat_ws('|', event_id, entity_id, entity_class) FROM event_entity WHERE "
                       "event_id = " +
                       std::to_string(key) + " ORDER BY entity_class"),
                  c.links);
        // Both cases with records contain measuring_point 7, so one text serves them. The case
        // without records writes no link and is skipped.
        if (!c.records.empty()) {
            EXPECT_TRUE(
                log.has("(ZEM_EVENT_DB_SERVICE):execute_update->Success:Updated successfully modified:1 "
                        "qry:INSERT INTO event_entity(event_id, entity_id, entity_class) VALUES (" +
                        std::to_string(key) + ", 7, 'measuring_point')\nON CONFLICT DO NOTHING"));
        }
        ++key;
    }
    // The three events differ only in their links, so their own rows read the same, with status_id
    // 7 for 'info'.
    EXPECT_EQ(rows("SELECT concat_ws('|', title, content, status_id) FROM event ORDER BY id"),
              std::vector<std::string>(3, "Import|{\"warnings\":[\"line 3\"]}|7"));
}

TEST_F(ZemEventDbServiceTest, AnEventThatCannotBeStoredEndsTheRequestWithNothingStored) {
    // Each event breaks one condition, an empty title or a missing status, and carries a link, so
    // the empty event_entity table at the end shows that the check precedes the link rows too.
    auto untitled = event_linked_to({{"measuring_point", 7}});
    untitled->set_title("");
    auto without_status = event_linked_to({{"measuring_point", 7}});
    without_status->set_status(nullptr);
    for (const ZEM_EVENT_REF& event : {untitled, without_status}) {
        EXPECT_EQ(violated_tag([&] { events_->add_event(event); }), "valid_item_for_insert_or_update");
    }
    EXPECT_TRUE(rows("SELECT id::text FROM event").empty());
    EXPECT_TRUE(rows("SELECT event_id::text FROM event_entity").empty());
}

TEST_F(ZemEventDbServiceTest, AStatusNamedInABodyIsFoundThroughTheEnumerateNameCache) {
    auto first = make_entity_from_json<ZEM_EVENT>(R"({"title":"a","status":{"name":"warn"}})");
    // Key 7 is 'info' while the name says 'warn', so the two disagree on purpose: the answer must
    // be 8.
    auto second = make_entity_from_json<ZEM_EVENT>(R"({"title":"b","status":{"id":7,"name":"warn"}})");
    auto status = std::dynamic_pointer_cast<ENUMERATE>(first->status_relationship().secondary());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->primary_key(), 8);
    EXPECT_EQ(status->name(), "warn");
    // The name wins over a key, and the second look-up answers the cached enumerate.
    EXPECT_EQ(second->status_relationship().secondary(), status);
    // One entry after two look-ups of the same name; the key 7 in the second body was not looked
    // up.
    EXPECT_EQ(enumerates_->enumerates_cash().size(), 1u);
    EXPECT_EQ(violated_tag([] { make_entity_from_json<ZEM_EVENT>(R"({"status":{"name":"nowhere"}})"); }),
              "item_not_found");

    // The enumerate service must be the dedicated one.
    DB_SERVICE_REF plain = DB_SERVICE::make_service(ENUMERATE::descriptor(), connection());
    // Replaces the dedicated service with a general one for the same type. The failure is then
    // about the kind of service, not about a missing enumerate.
    register_services({plain.get(), events_.get()});
    EXPECT_EQ(violated_tag([] { make_entity_from_json<ZEM_EVENT>(R"({"status":{"name":"warn"}})"); }),
              "enumerate_db_service_not_found");
}

TEST_F(ZemEventDbServiceTest, TheListingFeatureAnswersThroughTheServiceItems) {
    // Both events link to key 7 and differ only in class, so a filter on the key alone would
    // return two. The event linked to the branch is the second one, 101.
    events_->add_event(event_linked_to({{"measuring_point", 7}}));
    events_->add_event(event_linked_to({{"branch", 7}}));
    LOG_CAPTURE log;
    // Arguments are given as JSON texts, hence the inner quotes around both the class and the key.
    FEATURE_CALL call("get_events_from_class_and_id", {"\"branch\"", "\"7\""}, make_entity<ZEM_EVENT>(),
                      "/zem_event");
    events_->call_associated_feature(*call);
    ASSERT_EQ(events_->items().size(), 1u);
    EXPECT_EQ(dynamic_cast<const ZEM_EVENT&>(*events_->items()[0]).primary_key(), 101);
    // The feature leaves its rows in items() and returns nothing itself, so the "did not return
    // any result" line is expected along with a full list.
    EXPECT_EQ(events_->item(), nullptr);
    EXPECT_TRUE(
        log.has("(ZEM_EVENT_DB_SERVICE):call_associated_feature--> feature 'get_events_from_class_and_id' "
                "did not return any result"));
    // Each event row carries its status from then on.
    auto listed = std::dynamic_pointer_cast<ENUMERATE>(
        dynamic_cast<ZEM_EVENT&>(*events_->items()[0]).status_relationship().secondary());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->name(), "info");
}

}  // namespace
}  // namespace ewf
