// Events through the real service behind nginx: the status named in the body, the linked
// records and their "event_entity" rows, the listing of a record's events with its exact
// statement, and the bodies that are refused with nothing stored.
#include <gtest/gtest.h>

#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// Posts, updates, deletes and lists events over HTTP, then checks both the JSON answer and the
// rows left in the tables. The fixture loads these seed rows: event 1 is linked to measuring
// points 7 and 8, event 2 to measuring point 7 and branch 3. Expected listings are put together
// from the two event texts below by listed(), and expected statements from the shared SELECT and
// join. Created events take keys from 100 on, as the sequence is restarted there.
const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (6,'Event status',NULL),(7,'info',6),(8,'warn',6),"
    "(9,'unset',6);"
    "INSERT INTO event (id, title, content, submited_timestamp, happening_timestamp, status_id) VALUES "
    "(1,'Import','{}','2019-03-01 10:00:00','2019-03-01 09:00:00',7),"
    "(2,'Manual','note','2019-03-02 10:00:00','2019-03-02 09:00:00',8);"
    "INSERT INTO event_entity (event_id, entity_id, entity_class) VALUES "
    "(1,7,'measuring_point'),(1,8,'measuring_point'),(2,7,'measuring_point'),(2,3,'branch');"
    "ALTER SEQUENCE event_id_seq RESTART WITH 100";

// Answers are compared as whole strings, so the order of members and the spacing count. This is
// the form of a listing, with the status nested by key and name; a read by key leaves the status
// out.
const char* const import_event =
    R"({"id":1,"title":"Import","content":"{}","submited_timestamp":"2019-03-01 10:00:00",)"
    R"("happening_timestamp":"2019-03-01 09:00:00","status":{"id":7,"name":"info"}})";
const char* const manual_event =
    R"({"id":2,"title":"Manual","content":"note","submited_timestamp":"2019-03-02 10:00:00",)"
    R"("happening_timestamp":"2019-03-02 09:00:00","status":{"id":8,"name":"warn"}})";

// The statement of the feature: the events with their status, optionally through the links.
const char* const events_select =
    "SELECT \n\tevent.*, \n\tenumerate_join_status.id AS status_id, \n\tenumerate_join_status.name AS "
    "status_name\nFROM ONLY event\n\tLEFT JOIN enumerate enumerate_join_status ON event.status_id = "
    "enumerate_join_status.id";
// Appended directly to events_select, hence the leading line break and tab. Being an inner join,
// it drops events without links and repeats an event for each link that matches.
const char* const links_join = "\n\tINNER JOIN event_entity ON event_entity.event_id = event.id";

// Joins the texts as the service separates them. The text is longer than the opening bracket only
// after the first event, so no separator comes before it: two events a and b give "[a,\nb]", none
// give "[]".
std::string listed(std::initializer_list<const char*> events) {
    std::string text = "[";
    for (const char* event : events) text += (text.size() > 1 ? ",\n" : "") + std::string(event);
    return text + "]";
}

class EventRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    EventRestTest() : SERVICE_TABLES_TEST({"enumerate", "event", "event_entity"}, seed_rows) {}

    test::HTTP_ANSWER post(const std::string& body) { return request("POST", "/zem_event", body); }
    // The arguments are pasted right behind the feature member, so they are either empty or start
    // with a comma: `,"arg1":"%"` completes the action object with one argument.
    test::HTTP_ANSWER events_of(const std::string& arguments) {
        return post(R"({"action":{"feature":"get_events_from_class_and_id")" + arguments + "}}");
    }
    std::string links() const {
        return query_rows("SELECT event_id, entity_id, entity_class FROM event_entity ORDER BY 1, 2, 3");
    }
};

TEST_F(EventRestTest, AnEventWithAStatusNameAndLinkedRecordsIsStoredWithItsLinkRows) {
    // The "entities" member may be one object, an array, a plain string or an empty array; the
    // last two store the event without links. The class "Branch" is stored in lower case, and
    // sorting by class puts it ahead of the measuring point posted before it. In the expected
    // rows, text columns are quoted, columns are split by a bar and rows by a newline.
    const struct {
        const char* links;  // the "entities" member
        const char* rows;   // its link rows
    } cases[] = {
        {R"({"id":7,"class":"measuring_point"})", "\"measuring_point\"|7|100"},
        {R"([{"id":7,"class":"measuring_point"},{"id":3,"class":"Branch"}])",
         "\"branch\"|3|101\n\"measuring_point\"|7|101"},
        {R"("measuring_point")", ""},
        {"[]", ""},
    };
    // The first key after the sequence restart. It rises by one per case, so each case has to
    // store exactly one event for the next to find its own.
    int key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        auto created = post(
            R"({"title":"Meter replaced","content":"Board \"B\" ñ","submited_timestamp":"2019-03-05 07:04:09",)"
            R"("happening_timestamp":"2019-03-05 06:00:00","status":{"name":"info"},"entities":)" +
            std::string(c.links) + "}");
        // Left without its closing brace because two answers share it: the one to the post goes on
        // with the status, the one to the read by key ends here.
        const std::string stored =
            "{\"id\":" + std::to_string(key) +
            R"(,"title":"Meter replaced","content":"Board \"B\" ñ",)"
            R"("submited_timestamp":"2019-03-05 07:04:09","happening_timestamp":"2019-03-05 06:00:00")";
        EXPECT_EQ(created.status, 200);
        EXPECT_EQ(created.body, stored + R"(,"status":{"id":7,"name":"info"}})");
        EXPECT_EQ(query_rows("SELECT entity_class, entity_id, event_id FROM event_entity WHERE event_id = " +
                             std::to_string(key) + " ORDER BY 1"),
                  c.rows);
        // The event's own row: its status key, and no linked record.
        EXPECT_EQ(request("GET", "/zem_event/" + std::to_string(key)).body,
                  R"({"content" : )" + stored + "} }");
        // The read by key shows no status, so the table is asked whether the posted name "info"
        // was turned into its key 7.
        EXPECT_EQ(query_rows("SELECT status_id FROM event WHERE id = " + std::to_string(key)), "7");
        ++key;
    }
}

TEST_F(EventRestTest, AnEventIsUpdatedAndDeletedByKey) {
    auto updated = request(
        "PUT", "/zem_event/2",
        R"({"id":2,"title":"Manual, checked","content":"note","submited_timestamp":)"
        R"("2019-03-02 10:00:00","happening_timestamp":"2019-03-02 08:30:00","status":{"name":"info"}})");
    EXPECT_EQ(updated.status, 200) << updated.body;
    // A successful update answers an empty body, which is why its effect is read back by a request
    // and a query.
    EXPECT_EQ(updated.body, "");
    EXPECT_EQ(request("GET", "/zem_event/2").body,
              R"({"content" : {"id":2,"title":"Manual, checked","content":"note",)"
              R"("submited_timestamp":"2019-03-02 10:00:00","happening_timestamp":"2019-03-02 08:30:00"} })");
    // The update named the status "info" and gave no key; the seeded 8 ("warn") has become 7.
    EXPECT_EQ(query_rows("SELECT status_id FROM event WHERE id = 2"), "7");
    EXPECT_EQ(request("DELETE", "/zem_event/2").status, 200);
    auto gone = request("GET", "/zem_event/2");
    // A key without a row is answered with 500, not 404: loading by primary key demands exactly
    // one row and reports that it got 0.
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(gone.body, "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");
}

TEST_F(EventRestTest, EventsOfAClassOrOfOneRecordWithTheirStatus) {
    // ILIKE ignores case and takes % as a wildcard, so "MEASURING_POINT" and "%" find links too.
    // Each case with a class adds its quoted pattern and, for a usable key, the condition on
    // entity_id.
    const std::string by_class =
        std::string(events_select) + links_join + "\nWHERE \n\tevent_entity.entity_class ILIKE ";
    // Without arguments the links are not joined and each event comes once. With "%" they are, and
    // both events come twice, as each has two links. In the last case every quote of the pattern
    // is doubled, so x' OR '1'='1 stays a single literal instead of adding a condition.
    const struct {
        const char* arguments;
        std::string statement;
        std::string answer;
    } cases[] = {
        {"", events_select, listed({import_event, manual_event})},
        // One row per link: an event linked to two measuring points comes twice.
        {R"(,"arg1":"measuring_point")", by_class + "'measuring_point'",
         listed({import_event, import_event, manual_event})},
        {R"(,"arg1":"MEASURING_POINT")", by_class + "'MEASURING_POINT'",
         listed({import_event, import_event, manual_event})},
        {R"(,"arg1":"%")", by_class + "'%'",
         listed({import_event, import_event, manual_event, manual_event})},
        {R"(,"arg1":"measuring_point","arg2":"8")",
         by_class + "'measuring_point' AND \n\tevent_entity.entity_id = 8", listed({import_event})},
        {R"(,"arg1":"branch","arg2":3)", by_class + "'branch' AND \n\tevent_entity.entity_id = 3",
         listed({manual_event})},
        // A key that is not a 32-bit integer is ignored.
        {R"(,"arg1":"branch","arg2":"x")", by_class + "'branch'", listed({manual_event})},
        {R"(,"arg1":"branch","arg2":"4294967296")", by_class + "'branch'", listed({manual_event})},
        // The pattern is a quoted literal: a quote in it matches nothing.
        {R"(,"arg1":"x' OR '1'='1")", by_class + "'x'' OR ''1''=''1'", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto answer = events_of(c.arguments);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(*answer.header("Content-Type"), "application/json");
        EXPECT_EQ(answer.body, c.answer);
        // The closing dash is part of the text looked for, so a statement with an extra condition
        // at its end does not pass for the expected one, even where the rows would agree.
        EXPECT_NE(
            stack().system_log().find("(ZEM_EVENT_DB_SERVICE):execute_query------->-" + c.statement + "-"),
            std::string::npos);
    }
}

TEST_F(EventRestTest, RefusedEventsStoreNothing) {
    // Each body fails at the precondition named by its tag. A missing status and a status that is
    // plain text share one tag, while an unknown status name has another. The link key is checked
    // in stages: the text "7" is the wrong kind of value, 7.5 is no integer, -1 is no valid key,
    // and 0 is refused under the tag for an invalid item.
    const struct {
        const char* body;
        const char* tag;
    } cases[] = {
        {R"({"title":"t","status":{"name":"info"},"entities":{"id":7,"class":"company"}})",
         "not_implemented_case"},
        {R"({"title":"t","entities":{"id":7,"class":"measuring_point"}})", "valid_item_for_insert_or_update"},
        {R"({"title":"t","status":"info","entities":{"id":7,"class":"measuring_point"}})",
         "valid_item_for_insert_or_update"},
        {R"({"title":"t","status":{"name":"nowhere"}})", "item_not_found"},
        {R"({"title":"","status":{"name":"info"}})", "valid_item_for_insert_or_update"},
        {R"({"title":"t","status":{"name":"info"},"entities":[{"id":7,"class":"branch"},7]})",
         "should_not_be_something_else"},
        {R"({"title":"t","status":{"name":"info"},"entities":{"id":"7","class":"branch"}})",
         "wrong_object_passed"},
        {R"({"title":"t","status":{"name":"info"},"entities":{"id":7.5,"class":"branch"}})", "is_integer"},
        {R"({"title":"t","status":{"name":"info"},"entities":{"id":-1,"class":"branch"}})",
         "valid_primary_key"},
        {R"({"title":"t","status":{"name":"info"},"entities":{"id":0,"class":"branch"}})",
         "valid_item_for_insert_or_update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto answer = post(c.body);
        EXPECT_EQ(answer.status, 500);
        // The tag is matched up to the line end, so a longer tag that merely begins with it would
        // fail the test.
        EXPECT_NE(answer.body.find(std::string("violated: ") + c.tag + "\n"), std::string::npos)
            << answer.body;
    }
    // Both counts are those of the seed. One refused body lists a good link before a bad one, so
    // this also shows that neither the event nor its first link is kept.
    EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "2");
    EXPECT_EQ(query_rows("SELECT count(*) FROM event_entity"), "4");
}

TEST_F(EventRestTest, AStoredEventPostedAgainWritesNoLinkRowTwice) {
    // The body carries the key of a stored event, so the post changes that row instead of adding
    // one. Of its links, 7 is stored already and 9 is new; 8 is not mentioned and still stays.
    const std::string body =
        R"({"id":1,"title":"Import again","content":"{}","submited_timestamp":"2019-03-01 10:00:00",)"
        R"("happening_timestamp":"2019-03-01 09:00:00","status":{"name":"warn"},)"
        R"("entities":[{"id":7,"class":"measuring_point"},{"id":9,"class":"measuring_point"}]})";
    // The first round adds the link to 9; the second finds both links present and must add
    // nothing.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(post(body).status, 200);
    // The one new link is added once; the link that was there stays single.
    EXPECT_EQ(query_rows("SELECT entity_id FROM event_entity WHERE event_id = 1 ORDER BY 1"), "7\n8\n9");
    EXPECT_EQ(query_rows("SELECT title, status_id FROM event WHERE id = 1"), "\"Import again\"|8");
    // Measuring point 7 is linked to both events. A doubled link row would list event 1 twice,
    // since the listing gives one row per link.
    EXPECT_EQ(
        events_of(R"(,"arg1":"measuring_point","arg2":"7")").body,
        listed({R"({"id":1,"title":"Import again","content":"{}","submited_timestamp":"2019-03-01 10:00:00",)"
                R"("happening_timestamp":"2019-03-01 09:00:00","status":{"id":8,"name":"warn"}})",
                manual_event}));
}

TEST_F(EventRestTest, RelationshipPathsOfAnEvent) {
    // The status path answers the keyed event; the linked records have no table to load from.
    auto status = request("GET", "/zem_event/enumerate/2");
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(status.body,
              R"([{"id":2,"title":"Manual","content":"note","submited_timestamp":"2019-03-02 10:00:00",)"
              R"("happening_timestamp":"2019-03-02 09:00:00"}])");
    auto linked = request("GET", "/zem_event/pk_db_entity/2");
    EXPECT_EQ(linked.status, 500);
    EXPECT_NE(linked.body.find("violated: not_yet_implemented\n"), std::string::npos) << linked.body;
    // The refused request must not have stopped the service, so an ordinary read follows it.
    EXPECT_EQ(request("GET", "/zem_event/1").status, 200);
}

}  // namespace
}  // namespace ewf
