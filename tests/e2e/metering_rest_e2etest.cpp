// Measuring points, the four reading kinds and charge templates through the real service
// behind nginx: exact bodies of each route, the relationship paths, the readings' insert rule
// and the join table between charge templates and charge readings.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/service_stack.hpp"
#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// Seeded ids stay low and each sequence restarts at 100, so the first row a test creates gets id
// 100 and cannot collide with a seeded one. The gaps are deliberate test input: measuring point 2
// has no type and no readings, and charge reading 2 has no measuring point but is linked to
// template 1 through the join table. The tests compare whole bodies, so a changed value here must
// be changed in the expected answers too.
const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(5,'Neutral',1),(19,'Measuring point type',NULL),(20,'Single channel',19);"
    "INSERT INTO consumption_sector (id, name) VALUES (1,'Offices');"
    "INSERT INTO measuring_point (id, name, comment, consumption_sector_id, a_type_id) VALUES "
    "(1,'Main board','Ground floor',1,20),(2,'Chiller','',1,NULL);"
    "INSERT INTO energy_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'import',12.5,'2019-03-01 00:15:00',1,5);"
    "INSERT INTO current_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'import',12.5,'2019-03-01 00:15:00',1,2);"
    "INSERT INTO tension_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'import',230.5,'2019-03-01 00:15:00',1,2);"
    "INSERT INTO charge_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'import',1500,'2019-03-01 00:15:00',1,5),(2,'template',800,'2019-01-01 00:30:00',NULL,NULL);"
    "INSERT INTO charge_template (id, name, charge_max) VALUES (1,'Office day',2000);"
    "INSERT INTO charge_template_charge_unit (charge_template_id, charge_unit_id) VALUES (1,2);"
    "ALTER SEQUENCE measuring_point_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE energy_unit_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE current_unit_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE tension_unit_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE charge_unit_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE charge_template_id_seq RESTART WITH 100";

// Each entry serves both as the table name in SQL and, with a slash in front, as the route, so the
// two spellings must stay equal.
const char* const reading_kinds[] = {"energy_unit", "current_unit", "tension_unit", "charge_unit"};

// Gives the tests the tables that seed_rows fills. They hard-code seeded ids and expect 100 as the
// first new id, so each has to start from the seeded state and not from what another test left.
class MeteringRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    MeteringRestTest()
        : SERVICE_TABLES_TEST(
              {"enumerate", "consumption_sector", "measuring_point", "energy_unit", "current_unit",
               "tension_unit", "charge_unit", "charge_template", "charge_template_charge_unit"},
              seed_rows) {}

    // The count comes back as text, which is why callers compare it with "2" rather than 2. The
    // table name is pasted into the statement as it is, so pass only a plain table name.
    std::string count(const std::string& table) const { return query_rows("SELECT count(*) FROM " + table); }
};

// Takes one new row per table through POST, GET, PUT, GET, DELETE and a last GET. Links point only
// at seeded rows, never at a row another case created. The template case expects the seeded join
// row alone, so it runs before the charge reading case, which adds a second one.
TEST_F(MeteringRestTest, EachTypeIsCreatedReadUpdatedAndDeletedWithExactBodies) {
    const struct {
        const char* path;
        // Carries no id, as the sequence supplies it. Numbers are sent both bare and quoted: an
        // energy value is answered as a bare number, while the other values and charge_max come
        // back quoted, so 231.25 returns as "231.25".
        const char* created_body;
        // A linked record is echoed with the id that was sent and its other fields empty, for
        // example {"id":1,"name":""}, although sector 1 is stored as Offices.
        const char* created;  // the answer: the body's entity with its links
        const char* read;     // the stored columns
        // Names no links, so that the second run of links_query can show that leaving them out
        // does not clear them.
        const char* update_body;
        const char* updated;
        // Columns are joined by a bar and a missing value reads NULL. For readings of current and
        // tension the plain an_index column is read as well: index 2 gives "NULL|2|2", and no
        // index gives "NULL|NULL|0".
        const char* links_query;  // what the create stored of its links, which the update keeps
        const char* links;
    } cases[] = {
        {"/measuring_point",
         R"({"name":"Pump","comment":"Roof","consumption_sector":{"id":1},"type":{"id":20}})",
         R"({"id":100,"name":"Pump","comment":"Roof","consumption_sector":{"id":1,"name":""},"type":{"id":20,"name":""}})",
         R"({"id":100,"name":"Pump","comment":"Roof"})", R"({"id":100,"name":"Pump 2","comment":""})",
         R"({"id":100,"name":"Pump 2","comment":""})",
         "SELECT consumption_sector_id, a_type_id FROM measuring_point WHERE id = 100", "1|20"},
        {"/charge_template", R"({"name":"Night","charge_max":"1200"})",
         R"({"id":100,"name":"Night","charge_max":"1200"})",
         R"({"id":100,"name":"Night","charge_max":"1200"})",
         R"({"id":100,"name":"Night shift","charge_max":2500})",
         R"({"id":100,"name":"Night shift","charge_max":"2500"})",
         "SELECT count(*) FROM charge_template_charge_unit", "1"},
        {"/energy_unit",
         R"({"name":"manual","value":7.25,"timestamp":"2019-03-02 10:00:00","measuring_point":{"id":1},"an_index":{"id":5}})",
         R"({"id":100,"name":"manual","value":7.25,"timestamp":"2019-03-02 10:00:00",)"
         R"("measuring_point":{"id":1,"name":"","comment":""},"an_index":{"id":5,"name":""}})",
         R"({"id":100,"name":"manual","value":7.25,"timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"fixed","value":8.5,"timestamp":"2019-03-02 11:00:00"})",
         R"({"id":100,"name":"fixed","value":8.5,"timestamp":"2019-03-02 11:00:00"})",
         "SELECT measuring_point_id, an_index_id FROM energy_unit WHERE id = 100", "1|5"},
        {"/current_unit",
         R"({"name":"manual","value":"12.25","timestamp":"2019-03-02 10:00:00","an_index":{"id":2}})",
         R"({"id":100,"name":"manual","value":"12.25","timestamp":"2019-03-02 10:00:00","an_index":{"id":2,"name":""}})",
         R"({"id":100,"name":"manual","value":"12.25","timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":0.5,"timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"0.5","timestamp":"2019-03-02 10:00:00"})",
         "SELECT measuring_point_id, an_index_id, an_index FROM current_unit WHERE id = 100", "NULL|2|2"},
        {"/tension_unit", R"({"name":"manual","value":231.25,"timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"231.25","timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"231.25","timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"229","timestamp":"2019-03-03 10:00:00"})",
         R"({"id":100,"name":"manual","value":"229","timestamp":"2019-03-03 10:00:00"})",
         "SELECT measuring_point_id, an_index_id, an_index FROM tension_unit WHERE id = 100", "NULL|NULL|0"},
        {"/charge_unit",
         R"({"name":"manual","value":"1500","timestamp":"2019-03-02 10:00:00","measuring_point":{"id":2},"charge_template":{"id":1}})",
         R"({"id":100,"name":"manual","value":"1500","timestamp":"2019-03-02 10:00:00",)"
         R"("measuring_point":{"id":2,"name":"","comment":""},"charge_template":{"id":1,"name":"","charge_max":"0"}})",
         R"({"id":100,"name":"manual","value":"1500","timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"1750","timestamp":"2019-03-02 10:00:00"})",
         R"({"id":100,"name":"manual","value":"1750","timestamp":"2019-03-02 10:00:00"})",
         "SELECT c.measuring_point_id, t.charge_template_id FROM charge_unit c "
         "JOIN charge_template_charge_unit t ON t.charge_unit_id = c.id WHERE c.id = 100",
         "2|1"},
    };
    for (const auto& c : cases) {
        // The checks below mostly do not name their case, so the trace adds the path to a failure.
        SCOPED_TRACE(c.path);
        // Holds only while each case creates a single row in its table, the first one after the
        // restart at 100.
        const std::string keyed = std::string(c.path) + "/100";
        auto created = request("POST", c.path, c.created_body);
        EXPECT_EQ(created.status, 200);
        EXPECT_EQ(created.body, c.created);
        // The keyed GET answers only the record's own columns, so the links have to be read from
        // the database.
        EXPECT_EQ(query_rows(c.links_query), c.links);
        // The keyed answer wraps the record in a content object, and the spaces around the colon
        // and before the closing brace are part of the compared text.
        EXPECT_EQ(request("GET", keyed).body, std::string(R"({"content" : )") + c.read + " }");
        auto updated = request("PUT", keyed, c.update_body);
        EXPECT_EQ(updated.status, 200) << updated.body;
        EXPECT_EQ(updated.body, "");
        // A successful PUT answers an empty body, so the new values can only be seen by reading
        // the record again.
        EXPECT_EQ(request("GET", keyed).body, std::string(R"({"content" : )") + c.updated + " }");
        EXPECT_EQ(query_rows(c.links_query), c.links);
        EXPECT_EQ(request("DELETE", keyed).status, 200);
        // Loading by key demands exactly one row. After the delete it finds 0, which is answered
        // as an error with status 500 and not as an empty record.
        auto gone = request("GET", keyed);
        EXPECT_EQ(gone.status, 500);
        EXPECT_EQ(gone.body,
                  "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");
    }
}

// The number in a path is the id of the first table named. In /charge_template/charge_unit/1 it is
// template 1, which leads to reading 2; in /charge_unit/charge_template/2 it is reading 2, which
// is answered itself. Measuring point 2 shows two edges: with no energy readings the list is "[]"
// with status 200, and with no type it is still answered on the enumerate path.
TEST_F(MeteringRestTest, RelationshipPathsAnswerTheRelatedRecords) {
    const struct {
        const char* path;
        // Always a list, even for one record. Several records are separated by a comma and a line
        // break, which is why the two measuring points are written with an escaped \n instead of
        // as a raw string.
        const char* answer;
    } cases[] = {
        {"/measuring_point/charge_unit/1",
         R"([{"id":1,"name":"import","value":"1500","timestamp":"2019-03-01 00:15:00"}])"},
        {"/measuring_point/tension_unit/1",
         R"([{"id":1,"name":"import","value":"230.5","timestamp":"2019-03-01 00:15:00"}])"},
        {"/measuring_point/current_unit/1",
         R"([{"id":1,"name":"import","value":"12.5","timestamp":"2019-03-01 00:15:00"}])"},
        {"/measuring_point/energy_unit/1",
         R"([{"id":1,"name":"import","value":12.5,"timestamp":"2019-03-01 00:15:00"}])"},
        {"/measuring_point/energy_unit/2", "[]"},
        // Many-to-one paths answer the keyed record itself.
        {"/measuring_point/consumption_sector/1",
         R"([{"id":1,"name":"Main board","comment":"Ground floor"}])"},
        {"/measuring_point/enumerate/2", R"([{"id":2,"name":"Chiller","comment":""}])"},
        {"/consumption_sector/measuring_point/1",
         "[{\"id\":1,\"name\":\"Main board\",\"comment\":\"Ground floor\"},\n"
         "{\"id\":2,\"name\":\"Chiller\",\"comment\":\"\"}]"},
        {"/energy_unit/measuring_point/1",
         R"([{"id":1,"name":"import","value":12.5,"timestamp":"2019-03-01 00:15:00"}])"},
        // Through the join table.
        {"/charge_template/charge_unit/1",
         R"([{"id":2,"name":"template","value":"800","timestamp":"2019-01-01 00:30:00"}])"},
        {"/charge_unit/charge_template/2",
         R"([{"id":2,"name":"template","value":"800","timestamp":"2019-01-01 00:30:00"}])"},
    };
    for (const auto& c : cases) {
        auto answer = request("GET", c.path);
        EXPECT_EQ(answer.status, 200) << c.path;
        EXPECT_EQ(answer.body, c.answer) << c.path;
    }
    // Bodies alone do not show how the rows were found, so the logged statement is checked too. It
    // must come after the loop, whose request for template 1 runs this query. Tabs and line breaks
    // have to match exactly.
    EXPECT_NE(stack().system_log().find(
                  "(DB_SERVICE [CHARGE_UNIT]):execute_query------->-SELECT \n\tcharge_unit.*\nFROM ONLY "
                  "charge_unit\n"
                  "\tINNER JOIN charge_template_charge_unit ON charge_template_charge_unit.charge_unit_id = "
                  "charge_unit.id\nWHERE \n\tcharge_template_charge_unit.charge_template_id = 1-"),
              std::string::npos);
}

// Here linked records carry their stored fields, such as "Offices", unlike the empty names a POST
// echoes.
TEST_F(MeteringRestTest, GetAllReadsTheLinkedRecordsFromTheJoinedRows) {
    // Readings without a template and, in the first case, readings of other measuring points drop
    // out, but measuring point 2 stays and merely lacks the type key. For enumerate the
    // relationship's value is the key in the answer, an_index or type, while the sector appears as
    // consumption_sector even though "x" was sent.
    const struct {
        const char* path;
        const char* body;
        const char* answer;
    } cases[] = {
        {"/charge_unit",
         R"({"get_all":{"relationships":[{"measuring_point":"measuring_point"},{"enumerate":"an_index"}],)"
         R"("constraints":[{"measuring_point":{"id":1}}]}})",
         R"([{"id":1,"name":"import","value":"1500","timestamp":"2019-03-01 00:15:00",)"
         R"("measuring_point":{"id":1,"name":"Main board","comment":"Ground floor"},"an_index":{"id":5,"name":"Neutral"}}])"},
        {"/charge_unit", R"({"get_all":{"relationships":[{"charge_template":"charge_template"}]}})",
         R"([{"id":2,"name":"template","value":"800","timestamp":"2019-01-01 00:30:00",)"
         R"("charge_template":{"id":1,"name":"Office day","charge_max":"2000"}}])"},
        {"/charge_template", R"({"get_all":{"relationships":[{"charge_unit":"charge_unit"}]}})",
         R"([{"id":1,"name":"Office day","charge_max":"2000",)"
         R"("charge_unit":[{"id":2,"name":"template","value":"800","timestamp":"2019-01-01 00:30:00"}]}])"},
        {"/measuring_point",
         R"({"get_all":{"relationships":[{"consumption_sector":"x"},{"enumerate":"type"}]}})",
         "[{\"id\":1,\"name\":\"Main board\",\"comment\":\"Ground floor\",\"consumption_sector\":{\"id\":1,"
         "\"name\":\"Offices\"},\"type\":{\"id\":20,\"name\":\"Single channel\"}},\n"
         "{\"id\":2,\"name\":\"Chiller\",\"comment\":\"\",\"consumption_sector\":{\"id\":1,\"name\":"
         "\"Offices\"}}]"},
    };
    for (const auto& c : cases) {
        // Reading uses the same method and path as creating; the get_all object in the body is
        // what sets the two apart.
        auto answer = request("POST", c.path, c.body);
        EXPECT_EQ(answer.status, 200) << c.body;
        EXPECT_EQ(answer.body, c.answer) << c.body;
    }
}

// The limit itself is excluded: 2018-12-12 00:00:00 is refused and 00:00:01 is stored.
TEST_F(MeteringRestTest, AReadingDatedAtOrBeforeTheFirstStorableInstantIsRefusedAndNothingIsStored) {
    for (const char* kind : reading_kinds) {
        SCOPED_TRACE(kind);
        const std::string path = std::string("/") + kind;
        // Read per kind because the seeds differ: charge_unit starts with two rows, the others
        // with one.
        const std::string before = count(kind);
        // The limit itself, one second before it, and a date long before it.
        for (const char* refused : {"2018-12-12 00:00:00", "2018-12-11 23:59:59", "2001-01-01 00:00:00"}) {
            auto answer =
                request("POST", path, R"({"name":"early","timestamp":")" + std::string(refused) + R"("})");
            EXPECT_EQ(answer.status, 500) << refused;
            // Status 500 also answers other failures, so the name of the violated rule is looked
            // for.
            EXPECT_NE(answer.body.find("violated: valid_item_for_insert_or_update\n"), std::string::npos);
        }
        EXPECT_EQ(count(kind), before);
        auto stored = request("POST", path, R"({"name":"first","timestamp":"2018-12-12 00:00:01"})");
        EXPECT_EQ(stored.status, 200) << stored.body;
        // Requiring id 100 also shows that the three refused posts used up no sequence number,
        // since PostgreSQL does not give back a number once drawn.
        EXPECT_EQ(query_rows(std::string("SELECT count(*) FROM ") + kind +
                             " WHERE id = 100 AND name = 'first' AND \"timestamp\" = '2018-12-12 00:00:01'"),
                  "1");
    }
    // So is a reading whose measuring point is not stored.
    EXPECT_EQ(request("POST", "/energy_unit", R"({"name":"x","measuring_point":{"id":0}})").status, 500);
    // Two are the seeded row and the "first" row stored in the loop, so the refused reading added
    // none.
    EXPECT_EQ(count("energy_unit"), "2");
}

// Reading 2 and its link to template 1 are already seeded, so both posts meet an existing row and
// an existing link.
TEST_F(MeteringRestTest, AStoredChargeReadingPostedAgainKeepsOneTemplateLink) {
    const std::string body =
        R"({"id":2,"name":"template","value":"900","timestamp":"2019-01-01 00:30:00","charge_template":{"id":1}})";
    for (int i = 0; i < 2; ++i) {
        auto answer = request("POST", "/charge_unit", body);
        EXPECT_EQ(answer.status, 200) << answer.body;
    }
    // A repeated link would show up as a further row in this result.
    EXPECT_EQ(query_rows("SELECT charge_template_id, charge_unit_id FROM charge_template_charge_unit"),
              "1|2");
    // The value 900 in place of the seeded 800 shows that the post updated the stored reading, and
    // the single entry that it made no copy.
    EXPECT_EQ(request("GET", "/charge_template/charge_unit/1").body,
              R"([{"id":2,"name":"template","value":"900","timestamp":"2019-01-01 00:30:00"}])");
}

// The run command's sample rows, as the service serves them.
class SampleRowsTest : public test::SERVICE_TABLES_TEST {
  protected:
    // EWF_SOURCE_DIR is set at build time and the rows are read from the source tree, so editing
    // sample_data.sql can change the counts expected below.
    SampleRowsTest()
        : SERVICE_TABLES_TEST(
              {"enumerate", "company", "distribution_company", "branch", "consumption_sector",
               "electricity_rate", "measuring_point", "energy_unit", "current_unit", "tension_unit",
               "charge_unit", "charge_template", "charge_template_charge_unit", "event", "event_entity"},
              test::read_text_file(std::string(EWF_SOURCE_DIR) + "/db/sample_data.sql")) {}
};

// Mostly checks how many entities come back, so the sample values can change without touching the
// test as long as the numbers of linked rows stay the same.
TEST_F(SampleRowsTest, MeasuringPointsTheirReadingsATemplateAndAnEvent) {
    const struct {
        const char* method;
        const char* path;
        const char* body;
        int count;  // of entities in the answer
    } cases[] = {
        {"GET", "/consumption_sector/measuring_point/1", "", 2},
        {"GET", "/measuring_point/charge_unit/1", "", 6},
        {"GET", "/measuring_point/current_unit/1", "", 4},
        {"GET", "/measuring_point/tension_unit/1", "", 3},
        {"GET", "/measuring_point/energy_unit/2", "", 1},
        {"GET", "/charge_template/charge_unit/1", "", 3},
        {"POST", "/zem_event",
         R"({"action":{"feature":"get_events_from_class_and_id","arg1":"measuring_point","arg2":"1"}})", 1},
    };
    for (const auto& c : cases) {
        auto answer = request(c.method, c.path, c.body);
        EXPECT_EQ(answer.status, 200) << c.path;
        // Entities are separated by one line break each, so six readings give five breaks, plus
        // one. An empty list has no break and also counts as 1.
        EXPECT_EQ(std::count(answer.body.begin(), answer.body.end(), '\n') + 1, c.count)
            << c.path << answer.body;
    }
    // Compares the whole body, because a count of 1 alone does not tell one reading from an empty
    // list.
    EXPECT_EQ(request("GET", "/measuring_point/energy_unit/2").body,
              R"([{"id":2,"name":"sample","value":0.625,"timestamp":"2024-03-01 00:15:00"}])");
}

}  // namespace
}  // namespace ewf
