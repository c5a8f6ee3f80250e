// Events: columns and table, defaults, JSON, the linked records read from a body, the insert
// rule, and the records an event can name by class.
#include <gtest/gtest.h>

#include "metering/measuring_point.hpp"
#include "reference/branch.hpp"
#include "reference/enumerate.hpp"
#include "reference/pk_db_entity_from_class_name.hpp"
#include "reference/zem_event.hpp"
#include "support/contract_expect.hpp"
#include "support/entity_shape.hpp"

namespace ewf {
namespace {

using names = std::vector<std::string>;
using test::violated_tag;

// The cast is to a reference, so a linked record without a primary key throws std::bad_cast
// instead of yielding a wrong key.
std::int64_t key_of(const ENTITY_REF& entity) {
    return dynamic_cast<const PK_DB_ENTITY&>(*entity).primary_key();
}

TEST(EventEntityTest, ANewEventIsEmptyDatedNowAndNotInsertable) {
    // Taken just before and after the creation, the two times bracket both default timestamps
    // without relying on a fixed clock.
    const DATE_TIME before = DATE_TIME::now_utc();
    auto event = make_entity<ZEM_EVENT>();
    const DATE_TIME after = DATE_TIME::now_utc();
    EXPECT_EQ(event->table_name(), "event");
    EXPECT_EQ(event->class_name_lowercase(), "zem_event");
    EXPECT_EQ(event->json_object_name(), "zem_event");
    EXPECT_EQ(test::column_names(*event),
              (names{"id", "title", "content", "submited_timestamp", "happening_timestamp"}));
    EXPECT_EQ(test::column_kinds(*event),
              (std::vector<field_kind>{field_kind::integer_64, field_kind::text, field_kind::wide_text,
                                       field_kind::date_time, field_kind::date_time}));
    EXPECT_EQ(event->api_exported_fields(), test::column_names(*event));
    for (const DATE_TIME& at : {event->submited_date_time(), event->happening_date_time()}) {
        EXPECT_LE(before, at);
        EXPECT_LE(at, after);
    }
    EXPECT_EQ(event->title(), "");
    EXPECT_EQ(event->content().text, "");
    EXPECT_EQ(event->status_relationship().secondary(), nullptr);
    EXPECT_TRUE(event->entities_relationship().secondaries().empty());
    // The title is empty and there is no status, and either of these is enough to refuse the
    // insert.
    EXPECT_FALSE(event->valid_for_insert());

    // Neither link is required by the relationship itself; that an event needs a status comes from
    // the insert rule instead.
    test::expect_links(*event, {{&event->status_relationship(), "IDENTIFIABLE_MANY_TO_ONE",
                                 &ENUMERATE::descriptor(), false, "status", "status_id"},
                                {&event->entities_relationship(), "ONE_TO_MANY_JOIN",
                                 &ZEM_EVENT::linked_entity_type(), false, "", "zem_event_id"}});
    EXPECT_EQ(event->entities_relationship().join_table_name(), "event_entity");
    // The linked records are of any type: there is no default one to make.
    EXPECT_EQ(event->entities_relationship().secondary_prototype(), nullptr);
}

TEST(EventEntityTest, JsonOfAnEventHoldsItsColumnsAndItsStatusNeverItsLinkedRecords) {
    // One timestamp is given as text and the other as seconds since 1970: 1551769200 is 07:00:00
    // on 5 March 2019. Both are written back in the same text form.
    auto event = make_entity_from_json<ZEM_EVENT>(
        R"({"title":"Import","content":"Señal \"A\"","submited_timestamp":"2019-03-05 07:04:09",)"
        R"("happening_timestamp":1551769200,"entities":[{"id":7,"class":"measuring_point"}]})");
    ASSERT_FALSE(event->has_error());
    // A status given by name is looked up through the enumerate service (database tests).
    event->set_status(make_entity_with_key<ENUMERATE>(7));
    // Confirms that the "entities" member was read before the list is replaced.
    ASSERT_EQ(event->entities_relationship().secondaries().size(), 1u);
    // From here the event has no linked records, which also shows that the insert rule does not
    // ask for one.
    event->entities_relationship().set_secondaries(std::make_shared<ENTITY_LIST>());
    EXPECT_EQ(
        event->to_json_string(),
        R"({"id":0,"title":"Import","content":"Señal \"A\"","submited_timestamp":"2019-03-05 07:04:09",)"
        R"("happening_timestamp":"2019-03-05 07:00:00","status":{"id":7,"name":""}})");
    EXPECT_TRUE(event->valid_for_insert());
}

// A single object is treated like an array of one. Class names match in any letter case, key 0 is
// accepted and additional members are ignored. A plain text, number or null in place of the
// records gives an empty list and no failure.
TEST(EventEntityTest, LinkedRecordsReadFromABody) {
    const struct {
        const char* entities;
        names classes;
        std::vector<std::int64_t> keys;
    } cases[] = {
        {R"({"id":7,"class":"measuring_point"})", {"measuring_point"}, {7}},
        {R"([{"id":7,"class":"measuring_point"},{"id":3,"class":"Branch"}])",
         {"measuring_point", "branch"},
         {7, 3}},
        {R"([{"id":0,"class":"MEASURING_POINT","more":1}])", {"measuring_point"}, {0}},
        {R"("measuring_point")", {}, {}},
        {"7", {}, {}},
        {"[]", {}, {}},
        {"null", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entities);
        // The case text is pasted in as the value of "entities" and the brace closes the body.
        auto event =
            make_entity_from_json<ZEM_EVENT>(std::string(R"({"title":"t","entities":)") + c.entities + "}");
        names classes;
        std::vector<std::int64_t> keys;
        // The linked records differ in type, so they are compared by class name and key, in the
        // order of the body.
        for (const ENTITY_REF& linked : event->entities_relationship().secondaries()) {
            classes.push_back(linked->class_name_lowercase());
            keys.push_back(key_of(linked));
        }
        EXPECT_EQ(classes, c.classes);
        EXPECT_EQ(keys, c.keys);
    }
    // The factory chooses the type from the name in any case, and the cast proves the real type of
    // the result.
    EXPECT_NE(std::dynamic_pointer_cast<MEASURING_POINT>(pk_db_entity_from_class_name("Measuring_Point", 4)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<BRANCH>(pk_db_entity_from_class_name("BRANCH", 0)), nullptr);
}

// The tags show how far the reading gets. An unknown class, a missing member and a member of the
// wrong kind each break a contract; 7.5 is a number but not an integer, and -1 is an integer but
// not a valid key. A text inside an array fails, although a text as the whole value is ignored.
TEST(EventEntityTest, BodiesThatNameNoRecordEndTheRequest) {
    const struct {
        const char* entities;
        const char* tag;
    } cases[] = {
        {R"({"id":7,"class":"company"})", "not_implemented_case"},
        {R"({"id":7,"class":"measuring_points"})", "not_implemented_case"},
        {R"({"id":7})", "wrong_object_passed"},
        {R"({"class":"branch"})", "wrong_object_passed"},
        {R"({"id":"7","class":"branch"})", "wrong_object_passed"},
        {R"({"id":7,"class":3})", "wrong_object_passed"},
        {R"({"id":7.5,"class":"branch"})", "is_integer"},
        {R"({"id":-1,"class":"branch"})", "valid_primary_key"},
        {R"([{"id":7,"class":"branch"},"branch"])", "should_not_be_something_else"},
        // A to-many link is not read by the generic reading of a body.
        {R"(1,"pk_db_entity":{"id":7})", "not_implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entities);
        EXPECT_EQ(violated_tag([&] {
                      // The last case closes the "entities" value after 1, which is ignored, and
                      // adds a second member to the body, so the failure comes from
                      // "pk_db_entity".
                      make_entity_from_json<ZEM_EVENT>(std::string(R"({"title":"t","entities":)") +
                                                       c.entities + "}");
                  }),
                  c.tag);
    }
}

// An insert needs an event key of 0, a title, a status with a positive key, and positive keys on
// all linked records. One linked record with key 0 is enough to refuse it, as in the case with
// keys 7 and 0.
TEST(EventEntityTest, InsertRule) {
    const struct {
        std::int64_t key;
        const char* title;
        std::int64_t status;               // -1: none
        std::vector<std::int64_t> linked;  // keys of linked measuring points
        bool insert;
    } cases[] = {
        {0, "Import", 7, {}, true},
        {0, "Import", 7, {7, 3}, true},
        {0, "", 7, {7}, false},
        {0, "Import", -1, {7}, false},
        {0, "Import", 0, {7}, false},
        {0,
         "Import",
         7,
         {7, 0},
         false},  // whether a key names a stored row is not tested, only that it is one
        {5, "Import", 7, {7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + c.title + "/" + std::to_string(c.status));
        // The key is given at creation; 5 makes the event count as already stored, so it cannot be
        // inserted again.
        auto event = make_entity_with_key<ZEM_EVENT>(c.key);
        event->set_title(c.title);
        // Status 0 still attaches an enumerate, so the cases tell a missing status from one that
        // has no stored key.
        if (c.status >= 0) event->set_status(make_entity_with_key<ENUMERATE>(c.status));
        for (std::int64_t key : c.linked) event->add_entity(make_entity_with_key<MEASURING_POINT>(key));
        EXPECT_EQ(event->valid_for_insert(), c.insert);
    }
}

}  // namespace
}  // namespace ewf
