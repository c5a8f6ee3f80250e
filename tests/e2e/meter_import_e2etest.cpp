// Meter file imports through the real service behind nginx: each of the four kinds from a small
// file with its exact stored rows and answer, the report event with its link row, a second
// import of the same file, and the files, rows and arguments that are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "support/import_files.hpp"
#include "support/service_tables_test.hpp"
#include "support/test_schema.hpp"

namespace ewf {
namespace {

// The expected rows below lean on these ids: 2 to 5 are the reading indexes that show up as
// an_index_id, 7 and 8 are the info and warn status of an event, and the two measuring points
// differ in having a comment or an empty one. The event sequence starts at 100 so that a test can
// name the ids of the events it causes.
const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(3,'Line 2',1),(4,'Line 3',1),(5,'Neutral',1),(6,'Event status',NULL),(7,'info',6),(8,'warn',6);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','Ground floor'),(2,'Chiller','');"
    "ALTER SEQUENCE event_id_seq RESTART WITH 100";

// The tests of refusals run through this list, so a kind of meter file added to it is held to the
// same refusals, word for word. The first entry of a case is the key of the request, not the title
// that the event gets, which is spelled differently.
const char* const meter_features[] = {"import_from_zem_csv_abb", "import_from_abb_csv",
                                      "import_from_zem_csv_schneider_pm5500_csv",
                                      "import_from_zem_csv_legrand_14668"};
// The order fixes the order of the lines that reading_count() gives: "4\n4\n3\n0" means four
// charge, four current, three tension and no energy readings.
const char* const reading_tables[] = {"charge_unit", "current_unit", "tension_unit", "energy_unit"};
// An SQL expression, not a value: it is pasted into the queries. The text has a fixed width with
// the largest unit first, so sorting by it, as some queries do by column number, is sorting by
// time.
const std::string timestamp = "to_char(\"timestamp\", 'YYYY-MM-DD HH24:MI:SS')";

// A label with the time of the import: "imported:" 2026-3-5T07:04:09Z " measuring_point:" ...
const std::regex label_pattern(
    R"(imported:\d{4}-\d{1,2}-\d{1,2}T\d\d:\d\d:\d\dZ measuring_point:(.*) fn: (.*))");

// A test writes a file through files_, posts it with import(), and then compares the whole answer
// and the whole content of the tables. Because the helpers read complete tables and not the rows
// of one import, what an earlier import in the same test stored is part of what they return.
class MeterImportTest : public test::SERVICE_TABLES_TEST {
  protected:
    MeterImportTest()
        : SERVICE_TABLES_TEST({"enumerate", "measuring_point", "charge_unit", "current_unit", "tension_unit",
                               "energy_unit", "event", "event_entity"},
                              seed_rows) {}

    std::string write_file(const std::string& name, const std::string& content) const {
        return files_.write(name, content);
    }
    // The import of `path` is answered 400 with the reason; the message quotes the path, or
    // `quoted` when given (a long path cut short).
    void expect_refused(const std::string& feature, const std::string& path, const std::string& reason,
                        const std::string& quoted = "") {
        // The key stays at its default, the seeded point 1, so that a refusal can come from the
        // file or its path and not from an unknown measuring point.
        auto answer = import(feature, path);
        EXPECT_EQ(answer.status, 400);
        // The body is compared in full, so a changed word in a reason, or text added after it,
        // fails the test.
        EXPECT_EQ(answer.body, "INVALID_REQUEST:Unable to read import file " +
                                   (quoted.empty() ? path : quoted) + ": " + reason);
    }
    // Counts whole tables, so it holds only as long as no import of the test has succeeded. Tests
    // that also import a good file call this before they do.
    void expect_nothing_stored() const {
        EXPECT_EQ(reading_count(), "0\n0\n0\n0");
        EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "0");
    }

    // The path and the key go into the JSON text as they are, without escaping. A quote or
    // backslash in them would change the request; one test uses this to send an escaped NUL
    // character inside a path. The key is sent as a JSON string even though it stands for a
    // number.
    test::HTTP_ANSWER import(const std::string& feature, const std::string& path,
                             const std::string& key = "1") {
        return request(
            "POST", "/measuring_point",
            R"({"action":{"feature":")" + feature + R"(","arg1":")" + path + R"(","arg2":")" + key + "\"}}");
    }

    // Each stored reading of a table: value, timestamp, measuring point, index, name.
    std::string readings(const std::string& table) const {
        // Readings of one row share their timestamp, so the index and then the id settle the
        // order; without them the exact comparisons could fail from one run to the next.
        return rows("SELECT value, " + timestamp + ", measuring_point_id, an_index_id, name FROM " + table +
                    " ORDER BY \"timestamp\", an_index_id, id");
    }
    // Text values come back without their quotes, so expected rows can be written plainly, such as
    // "1500|2019-03-05 10:15:00|1|5|name", with "|" between columns and a line feed between rows.
    std::string rows(const std::string& query) const { return test::without_text_quotes(query_rows(query)); }
    std::string reading_count() const {
        std::string counts;
        for (const char* table : reading_tables) {
            // The line feed goes before each count but the first, so the result has no line feed
            // at its end.
            counts += (counts.empty() ? "" : "\n") + query_rows(std::string("SELECT count(*) FROM ") + table);
        }
        return counts;
    }
    // Title, content, status and link of each event.
    std::string events() const {
        // The left join keeps an event whose link row is missing: it would appear with empty last
        // columns and fail the comparison, where an inner join would hide it and show the event as
        // not written at all.
        return rows(
            "SELECT e.title, e.content, s.name, l.entity_id, l.entity_class FROM event e "
            "JOIN enumerate s ON s.id = e.status_id LEFT JOIN event_entity l ON l.event_id = e.id ORDER BY "
            "e.id");
    }
    // The one label of the stored readings, checked against the file and the key.
    std::string stored_label(const std::string& table, const std::string& path,
                             const std::string& key) const {
        // Platform imports end each name with " line:N". Once that is cut off, the names of one
        // import are equal and DISTINCT leaves one row. Were there two labels, the text would hold
        // a line feed, which "." in the pattern does not match, and the check below would fail.
        const std::string labels =
            rows("SELECT DISTINCT regexp_replace(name, ' line:[0-9]+$', '') FROM " + table);
        // The matches point into `labels`, so that string has to outlive them.
        std::smatch parts;
        EXPECT_TRUE(std::regex_match(labels, parts, label_pattern)) << labels;
        // The size is 3 (the whole match and two groups) only after a match. The guard keeps a
        // failed match to one clear message; an ASSERT can't be used here, since it returns
        // without a value.
        if (parts.size() == 3) {
            EXPECT_EQ(parts[1], key);
            EXPECT_EQ(parts[2], path);
        }
        return labels;
    }
    // Puts the real label, or a two-digit minute, in place of a short placeholder. It replaces
    // every occurrence, so a template may not hold the placeholder for another purpose: a capital
    // "L" elsewhere in an expected text would be replaced too.
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text. A label contains a path and may itself
        // contain the placeholder; searching from the same place again could then go on without
        // end.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    // Its directory lies one level below the import folder, which is why a relative path in the
    // tests begins with the name of this directory.
    test::IMPORT_FILES files_;
};

// ---- The four kinds

TEST_F(MeterImportTest, SingleChannelFileStoresWholeWattsOnTheNeutralIndexAndAnswersThePoint) {
    // Three cases of cutting to whole watts: 1500 stays, 1500.99 loses its fraction and does not
    // become 1501, and -0.7 becomes 0. The last is stored and not refused as negative, unlike the
    // -1 in the test of bad rows.
    const std::string path =
        write_file("abb.csv",
                   "Timestamp,W\n2019-03-05T10:15:00Z,1500\n2019-03-05T10:30:00Z,1500.99\n"
                   "2019-03-05T10:45:00Z,-0.7\n");
    auto answer = import("import_from_zem_csv_abb", path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The label holds the time of the import, which the test can't know beforehand. It is read
    // back from the table, checked in its parts, and then set into the expected texts for "L".
    const std::string label = stored_label("charge_unit", path, "1");
    EXPECT_EQ(readings("charge_unit"), replaced("1500|2019-03-05 10:15:00|1|5|L\n"
                                                "1500|2019-03-05 10:30:00|1|5|L\n"
                                                "0|2019-03-05 10:45:00|1|5|L",
                                                "L", label));
    // The answer is the measuring point with the readings of this import under the name of their
    // table. Their id is 0 and their values are strings; the tables that got no reading are
    // absent.
    EXPECT_EQ(answer.body, replaced(R"([{"id":1,"name":"Main board","comment":"Ground floor","charge_unit":[)"
                                    R"({"id":0,"name":"L","value":"1500","timestamp":"2019-03-05 10:15:00"},)"
                                    R"({"id":0,"name":"L","value":"1500","timestamp":"2019-03-05 10:30:00"},)"
                                    R"({"id":0,"name":"L","value":"0","timestamp":"2019-03-05 10:45:00"}]}])",
                                    "L", label));
    // The columns are title, content, status, and the id and class of the linked row. The empty
    // content between the two bars means no warnings, and goes with the status info. The title
    // says "zem_abb_csv" where the feature says "zem_csv_abb".
    EXPECT_EQ(events(),
              "import_from_zem_abb_csv, file:" + path + " measuring_point_id:1||info|1|measuring_point");
}

// Both three-phase kinds read the same columns and must store the same readings; what differs is
// the title of their event. One row gives four currents, four powers and three voltages. Phases 1
// to 3 go to the indexes 2 to 4, and both the neutral current and the total power P go to index 5.
TEST_F(MeterImportTest, ThreePhaseKindsStoreElevenReadingsPerRowInKilowattsAsWatts) {
    const std::string header = "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\n";
    const std::string row = "2019-03-05T10:15:00Z,10.5,11.25,12,0.5,1.5,-1.5,0.0004,3.25,230.5,231,229.75\n";
    // The title can't be derived from the feature: one drops the "_csv" at its end, the other
    // moves it there.
    const struct {
        const char* feature;
        const char* title;
    } kinds[] = {{"import_from_zem_csv_schneider_pm5500_csv", "import_from_zem_csv_schneider_pm5500"},
                 {"import_from_zem_csv_legrand_14668", "import_from_zem_legrand_14668_csv"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.feature);
        // The second kind needs tables with nothing but the seed rows. Without this fresh start,
        // stored_label() would find the labels of both imports and events() would list two events.
        TearDown();
        SetUp();
        const std::string path = write_file("three_phase.csv", header + row);
        // Key 2 is the point with the empty comment, so the answer also shows that an empty
        // comment is sent as "" and not left out.
        auto answer = import(kind.feature, path, "2");
        ASSERT_EQ(answer.status, 200) << answer.body;
        const std::string label = stored_label("current_unit", path, "2");
        EXPECT_EQ(readings("current_unit"),
                  replaced("10.5|2019-03-05 10:15:00|2|2|L\n11.25|2019-03-05 10:15:00|2|3|L\n"
                           "12|2019-03-05 10:15:00|2|4|L\n0.5|2019-03-05 10:15:00|2|5|L",
                           "L", label));
        // -1.5 kW is taken as 1.5 kW (with a warning in the log); 0.0004 kW is 0 W.
        EXPECT_EQ(readings("charge_unit"),
                  replaced("1500|2019-03-05 10:15:00|2|2|L\n1500|2019-03-05 10:15:00|2|3|L\n"
                           "0|2019-03-05 10:15:00|2|4|L\n3250|2019-03-05 10:15:00|2|5|L",
                           "L", label));
        // Voltages are stored as written, without the kilowatt conversion of the powers, and there
        // is no neutral voltage, hence three rows and no index 5.
        EXPECT_EQ(readings("tension_unit"),
                  replaced("230.5|2019-03-05 10:15:00|2|2|L\n231|2019-03-05 10:15:00|2|3|L\n"
                           "229.75|2019-03-05 10:15:00|2|4|L",
                           "L", label));
        // The groups come as charge, tension, current, which is neither the order of the columns
        // in the file nor that of reading_tables.
        EXPECT_EQ(
            answer.body,
            replaced(
                R"([{"id":2,"name":"Chiller","comment":"","charge_unit":[)"
                R"({"id":0,"name":"L","value":"1500","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"1500","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"0","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"3250","timestamp":"2019-03-05 10:15:00"}],"tension_unit":[)"
                R"({"id":0,"name":"L","value":"230.5","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"231","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"229.75","timestamp":"2019-03-05 10:15:00"}],"current_unit":[)"
                R"({"id":0,"name":"L","value":"10.5","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"11.25","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"12","timestamp":"2019-03-05 10:15:00"},)"
                R"({"id":0,"name":"L","value":"0.5","timestamp":"2019-03-05 10:15:00"}]}])",
                "L", label));
        // The negative power leaves no trace in the event, which stays at info with empty content.
        // That is why the warning is looked for in the log below.
        EXPECT_EQ(events(), std::string(kind.title) + ", file:" + path +
                                " measuring_point_id:2||info|2|measuring_point");
        EXPECT_NE(
            stack().system_log().find("make_from_kw_string: given value is negative, transforming it but "
                                      "strange:-1.5"),
            std::string::npos);
    }
}

// In this format the date is the first cell and the charge the eleventh, behind a note. The date
// is stored three hours earlier, 10:15 as 07:15, and the charge is rounded, 1234.5 to 1235, where
// the single-channel kind would cut it to 1234.
TEST_F(MeterImportTest, PlatformExportSkipsNineLinesShiftsThreeHoursAndRoundsWatts) {
    std::string text;
    // These lines carry a date and commas like data rows, so nothing in the output may come from
    // them.
    for (int line = 1; line <= 9; ++line)
        text += "preamble " + std::to_string(line) + ",2019-03-05 10:00,x\n";
    text += "2019-03-05 10:15,a,b,c,d,e,f,g,h,note,1234.5,z\n";  // line 10
    text += "2019-03-05 10:30,a\n";                              // line 11: no charge column, 0 W
    text += "2019-03-05 10:45,a,b,c,d,e,f,g,h,note,\n";          // line 12: empty charge, not stored
    text += ",a,b,c,d,e,f,g,h,note,99\n";                        // line 13: empty date, not stored
    const std::string path = write_file("platform.csv", text);
    auto answer = import("import_from_abb_csv", path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const std::string label = stored_label("charge_unit", path, "1");
    // stored_label() has cut off the line suffix, so the expected names add it again behind the
    // placeholder.
    EXPECT_EQ(readings("charge_unit"), replaced("1235|2019-03-05 07:15:00|1|5|L line:10\n"
                                                "0|2019-03-05 07:30:00|1|5|L line:11",
                                                "L", label));
    EXPECT_EQ(answer.body,
              replaced(R"([{"id":1,"name":"Main board","comment":"Ground floor","charge_unit":[)"
                       R"({"id":0,"name":"L line:10","value":"1235","timestamp":"2019-03-05 07:15:00"},)"
                       R"({"id":0,"name":"L line:11","value":"0","timestamp":"2019-03-05 07:30:00"}]}])",
                       "L", label));
    EXPECT_EQ(events(),
              "import_from_abb_platform_csv, file:" + path +
                  R"( measuring_point_id:1|{"warnings":["Unable to parse charge, field is empty, )"
                  R"(setting to 0 line:12","Unable to parse date, date field is empty, line:13"]}|warn|1|)"
                  "measuring_point");
    EXPECT_NE(stack().system_log().find("line:10: charge:note charge raw (1234.5): 1235"), std::string::npos);
    // Each row that made no reading and wrote no warning says so in the warning log only:
    // lines 1 to 9, not the data rows.
    const std::string log = stack().system_log();
    const std::string no_reading =
        "(MEASURING_POINT_DB_SERVICE):Unable to insert into measuring_point 1 current line: ";
    for (int line = 1; line <= 13; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(log.find(" - WARN  - \x1b[31m" + no_reading + std::to_string(line) + "\x1b[0m\n") !=
                      std::string::npos,
                  line <= 9);
    }
}

// A repeated import succeeds: the insert skips readings that are already stored, but the event is
// written again. The answer lists the readings of the file whether or not they were new.
TEST_F(MeterImportTest, ASecondImportOfTheSameFileStoresNoReadingTwiceAndReportsAgain) {
    const std::string path = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    ASSERT_EQ(import("import_from_zem_csv_abb", path).status, 200);
    auto again = import("import_from_zem_csv_abb", path);
    ASSERT_EQ(again.status, 200) << again.body;
    // The count and the smallest value together show a single row that still has its first value.
    EXPECT_EQ(query_rows("SELECT count(*), min(value) FROM charge_unit"), "1|1500");
    EXPECT_NE(again.body.find(R"("charge_unit":[{"id":0,)"), std::string::npos) << again.body;
    // Two events with one distinct title. Their ids 100 and 101, checked next through the link
    // rows, come from the sequence that the seed rows restart.
    EXPECT_EQ(query_rows("SELECT count(*), count(DISTINCT title) FROM event"), "2|1");
    EXPECT_EQ(rows("SELECT event_id, entity_id, entity_class FROM event_entity ORDER BY 1"),
              "100|1|measuring_point\n101|1|measuring_point");
    EXPECT_NE(stack().system_log().find("\nON CONFLICT DO NOTHING"), std::string::npos);
}

// ---- Rows the file gets wrong

TEST_F(MeterImportTest, CarriageReturnLineFeedFilesReadLikeLineFeedFiles) {
    // If the carriage return stayed on the line, the last header name would be "V3\r" and the last
    // cell "232\r". The test therefore looks at the voltages, where the last column lands, and at
    // the event, which must have no warnings.
    const std::string path = write_file("crlf.csv",
                                        "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\r\n"
                                        "2019-03-05T10:15:00Z,1,2,3,4,1,2,3,4,230,231,232\r\n");
    auto answer = import("import_from_zem_csv_legrand_14668", path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(rows("SELECT string_agg(value::text, ',' ORDER BY an_index_id) FROM tension_unit"),
              "230,231,232");
    // One row in full: four charges, four currents, three voltages.
    EXPECT_EQ(reading_count(), "4\n4\n3\n0");
    EXPECT_EQ(rows("SELECT content, status_id FROM event"), "|7");
}

TEST_F(MeterImportTest, RowsThatCannotGiveTheirReadingsAreSkippedWithWarningsAndTheRestIsStored) {
    const std::string path = write_file("bad_rows.csv",
                                        "Timestamp,W\n"
                                        "2019-03-05T10:15:00Z,1500\n"    // 2: stored
                                        "\n"                             // 3: blank
                                        "2019-03-05T10:30:00Z,1,2\n"     // 4: three cells
                                        "2019-03-05T10:45:00Z,-1\n"      // 5: negative
                                        "2019-03-05T11:00:00Z,abc\n"     // 6: not a number
                                        "2019-03-05 11:15,1\n"           // 7: not a timestamp
                                        "2018-12-12T00:00:00Z,7\n"       // 8: the insert rule refuses it
                                        "2019-03-05T11:30:00Z,1e30\n"    // 9: more watts than a count holds
                                        "2019-03-05T11:45:00Z,1600\n");  // 10: stored
    auto answer = import("import_from_zem_csv_abb", path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(rows("SELECT value, " + timestamp + " FROM charge_unit ORDER BY 2"),
              "1500|2019-03-05 10:15:00\n1600|2019-03-05 11:45:00");
    EXPECT_EQ(events(),
              "import_from_zem_abb_csv, file:" + path +
                  R"( measuring_point_id:1|{"warnings":["Error in line 3 empty line skipped",)"
                  R"("Error in line 4 has 3 cells where the header has 2, line skipped",)"
                  R"("Error in line 5 value is negative:-1","Error in line 6 value is not integer:abc",)"
                  R"("Error in line 7 datetime column invalid data:2019-03-05 11:15",)"
                  R"("Error in line 8 reading dated on or before 2018-12-12 00:00:00:2018-12-12 00:00:00",)"
                  R"("Error in line 9 value is not integer:1e30"]}|warn|1|measuring_point)");
}

// A bad cell costs one reading, not its row. With three rows the full counts would be 12 charges,
// 12 currents and 9 voltages; one bad power and one bad voltage make them 11, 12 and 8.
TEST_F(MeterImportTest, AThreePhaseRowWithOneBadCellKeepsItsOtherReadings) {
    const std::string path = write_file("three_phase.csv",
                                        "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\n"
                                        "2019-03-05T10:15:00Z,1,2,3,4,x,2,3,4,230,231,232\n"
                                        "2019-03-05T10:30:00Z,1,2,3,4,1,2,3,4,230,231,-5\n"
                                        "2019-03-05T10:45:00Z,1,2,3,4,1,2,3,4,230,231,232\n");
    ASSERT_EQ(import("import_from_zem_csv_schneider_pm5500_csv", path).status, 200);
    // Ten of eleven readings in each of the first two rows: P1 of line 2 and V3 of line 3 are left out.
    EXPECT_EQ(reading_count(), "11\n12\n8\n0");
    // Lists, for each timestamp, the indexes that have a reading, so a gap shows which one is
    // missing: "3,4,5" lacks phase 1, and "2,3" lacks phase 3.
    const std::string per_row =
        "SELECT " + timestamp + ", string_agg(an_index_id::text, ',' ORDER BY an_index_id)";
    EXPECT_EQ(rows(per_row + " FROM charge_unit GROUP BY 1 ORDER BY 1"),
              "2019-03-05 10:15:00|3,4,5\n2019-03-05 10:30:00|2,3,4,5\n2019-03-05 10:45:00|2,3,4,5");
    EXPECT_EQ(rows(per_row + " FROM tension_unit GROUP BY 1 ORDER BY 1"),
              "2019-03-05 10:15:00|2,3,4\n2019-03-05 10:30:00|2,3\n2019-03-05 10:45:00|2,3,4");
    EXPECT_EQ(
        rows("SELECT content FROM event"),
        R"({"warnings":["Error in line 2 value is not real:x","Error in line 3 value is negative:-5"]})");
}

// The header decides which columns there are, and rows as short as the header are not bad rows.
// Two rows give 8 charges, 8 currents and 4 voltages, and the missing column gives one warning
// without a line number, not one for each row.
TEST_F(MeterImportTest, AColumnMissingFromTheHeaderIsReportedOnce) {
    const std::string path = write_file("no_v3.csv",
                                        "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2\n"
                                        "2019-03-05T10:15:00Z,1,2,3,4,1,2,3,4,230,231\n"
                                        "2019-03-05T10:30:00Z,1,2,3,4,1,2,3,4,230,231\n");
    ASSERT_EQ(import("import_from_zem_csv_legrand_14668", path).status, 200);
    // Only the V3 readings are left out.
    EXPECT_EQ(reading_count(), "8\n8\n4\n0");
    EXPECT_EQ(rows("SELECT count(*) FROM tension_unit WHERE an_index_id = 4"), "0");
    EXPECT_EQ(rows("SELECT content FROM event"), R"({"warnings":["Unable to find key into header:V3"]})");
}

TEST_F(MeterImportTest, AReportKeepsTheFirstHundredWarningsWithLongCellsCutAndCountsTheRest) {
    // 1,000 bad lines: a long value cell (line 2), a long timestamp (line 3), 998 lines of one cell.
    const std::string long_value = std::string(45, '9') + "x";
    // The stamp is 50 characters long. The report shows it with a space for the "T" and without
    // the "Z", which makes 19 characters of date and time followed by zeros, and then cuts it.
    const std::string long_timestamp = "2019-03-05T10:15:00Z" + std::string(30, '0');
    std::string text = "Timestamp,W\n2019-03-05T10:15:00Z," + long_value + "\n" + long_timestamp + ",7\n";
    for (int line = 4; line <= 1001; ++line) text += "x\n";
    text += "2019-03-05T10:30:00Z,1500\n";  // 1002: stored
    const std::string path = write_file("bad_lines.csv", text);
    ASSERT_EQ(import("import_from_zem_csv_abb", path).status, 200);
    EXPECT_EQ(rows("SELECT value, " + timestamp + " FROM charge_unit"), "1500|2019-03-05 10:30:00");

    // A quoted cell is cut to 40 characters, dots included: 37 nines and "...", or 19 characters
    // of date and time, 18 zeros and "...".
    std::string warnings = R"("Error in line 2 value is not integer:)" + std::string(37, '9') +
                           R"(...","Error in line 3 datetime column invalid data:2019-03-05 10:15:00)" +
                           std::string(18, '0') + R"(...")";
    for (int line = 4; line <= 101; ++line) {
        warnings += R"(,"Error in line )" + std::to_string(line) +
                    R"( has 1 cells where the header has 2, line skipped")";
    }
    EXPECT_EQ(rows("SELECT content, s.name FROM event JOIN enumerate s ON s.id = status_id"),
              R"({"warnings":[)" + warnings + R"(,"... and 900 more warnings"]}|warn)");
    // The warning log still gets every warning, each long cell cut as the report quotes it.
    const std::string log = stack().system_log();
    EXPECT_NE(log.find("Error in line 1001 has 1 cells where the header has 2, line skipped"),
              std::string::npos);
    // The colour reset right behind the dots shows that the message ends there and the rest of the
    // long cell was not logged.
    EXPECT_NE(log.find("value is not integer:" + std::string(37, '9') + "...\x1b"), std::string::npos);
}

// The warnings of this kind have their own wording, "Unable to parse ... line:N", except for the
// date limit, which is reported in the words of the other kinds.
TEST_F(MeterImportTest, PlatformRowsWithAnUnreadableDateOrChargeAreSkippedWithWarnings) {
    std::string text(9, '\n');
    text += "2019-03-05 25:15,a,b,c,d,e,f,g,h,note,10\n";   // 10
    text += "2019-03-05 10:15,a,b,c,d,e,f,g,h,note,-3\n";   // 11
    text += "2019-03-05 10:30,a,b,c,d,e,f,g,h,note,ten\n";  // 12
    // The limit applies to the stored time and not to the one in the file: 03:00 less three hours
    // is exactly 2018-12-12 00:00:00, and that is still refused.
    text += "2018-12-12 03:00,a,b,c,d,e,f,g,h,note,5\n";    // 13: 2018-12-12 00:00:00 once shifted
    text += "2019-03-05 10:45,a,b,c,d,e,f,g,h,note,7\n";    // 14
    const std::string path = write_file("platform.csv", text);
    ASSERT_EQ(import("import_from_abb_csv", path).status, 200);
    EXPECT_EQ(rows("SELECT value, " + timestamp + " FROM charge_unit"), "7|2019-03-05 07:45:00");
    EXPECT_EQ(rows("SELECT content FROM event"),
              R"({"warnings":["Unable to parse date, line:10 date:2019-03-05 25:15",)"
              R"("Unable to parse charge, line:11 charge:-3","Unable to parse charge, line:12 charge:ten",)"
              R"("Error in line 13 reading dated on or before 2018-12-12 00:00:00:2018-12-12 00:00:00"]})");
}

// ---- Refused requests: nothing stored, no event

TEST_F(MeterImportTest, FilesThatAreNotReadableRegularTextFilesAreRefusedBeforeAnythingIsStored) {
    // Opening a pipe for reading normally waits until somebody opens it for writing, which nobody
    // does here. An import that opened it in that way would hang the test instead of answering.
    const std::string fifo = (files_.directory() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (files_.directory() / "large.csv").string();
    // One byte over the bound of 268435456. The added bytes read as zeros, so the expected reason
    // also shows that the size is judged before the content, which would be refused for its NUL
    // bytes.
    std::filesystem::resize_file(write_file("large.csv", "Timestamp,W\n"),
                                 std::uintmax_t{256} * 1024 * 1024 + 1);
    // Good rows come first in the files with bad bytes, so a refusal after some rows had been
    // stored would show in the last check. In this test the name hides the method rows().
    const std::string rows = "Timestamp,W\n2019-03-05T10:15:00Z,1500\n";
    // The texts with NUL bytes are built with an explicit length, 24 and 12, because a plain
    // literal would end at the first NUL. The binary one also holds bytes that are not valid
    // UTF-8, yet the NUL is the reason given. Its literal is split after "\x7F" because the "E"
    // would otherwise be read as another hex digit.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(files_.directory() / "missing.csv").string(), "No such file or directory"},
        {files_.directory().string(), "not a regular file"},
        {fifo, "not a regular file"},
        {large, "larger than 268435456 bytes"},
        {write_file("empty.csv", ""), "the file is empty"},
        {write_file("nul.csv", rows + std::string("2019-03-05T10:30:00Z,1\0\n", 24)),
         "the file is not text: it holds a NUL byte"},
        {write_file("latin1.csv", rows + "2019-03-05T10:30:00Z,1\xB5\xFF\n"),
         "the file is not text: it is not valid UTF-8"},
        {write_file("binary.csv", std::string("\x7F"
                                              "ELF\x02\x01\x01\0\0\0\xC0\x80",
                                              12)),
         "the file is not text: it holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const char* feature : meter_features) expect_refused(feature, c.path, c.reason);
    }
    // A path spelled longer than an import takes, although it names a file inside the folder.
    std::string long_path = files_.directory().string() + "/";
    while (long_path.size() <= 1024) long_path += "./";
    // The file named here is the one with the NUL byte, so the length reason shows that the path
    // is judged before the file is read. A path this long is quoted with its first 1000 bytes and
    // "...".
    expect_refused("import_from_zem_csv_abb", long_path + "nul.csv", "the path is longer than 1024 bytes",
                   long_path.substr(0, 1000) + "...");
    // A name longer than the system takes.
    expect_refused("import_from_zem_csv_abb", std::string(300, 'n') + ".csv",
                   "the path is too long: File name too long");
    // A device, with the devices' folder as the import folder.
    restart_service(R"(, "import_folder": "/dev")");
    // This file lies inside the import folder of the restarted service, so the refusal rests on
    // its type alone. Reading it would not come to an end.
    expect_refused("import_from_zem_csv_abb", "/dev/zero", "not a regular file");
    expect_nothing_stored();
}

// A readable meter file outside the import folder, and ways of naming it from inside.
TEST_F(MeterImportTest, FilesOutsideTheImportFolderAreRefusedBeforeAnythingIsRead) {
    // The folder is a neighbour of the import folder in the temporary directory, which the cases
    // with ".." rely on. The process id keeps test runs at the same time apart.
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("ewf-outside-" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    const std::string outside_file = (outside / "abb.csv").string();
    std::ofstream(outside_file) << "Timestamp,W\n2019-03-05T10:15:00Z,1500\n";
    const std::string link = (files_.directory() / "link.csv").string();
    std::filesystem::create_symlink(outside_file, link);
    const std::string linked_folder = (files_.directory() / "linked").string();
    std::filesystem::create_directory_symlink(outside, linked_folder);
    // 1 + 5 * 201 + 7 = 1013 bytes: within the bound of 1024, so the length is not the reason for
    // the refusal, but over 1000, so the answer quotes it cut. No such file exists, and the reason
    // is the same as for an outside file that does.
    std::string long_path = "/";
    for (int i = 0; i < 5; ++i) long_path += std::string(200, 'x') + "/";
    long_path += "abb.csv";
    // `quoted` is empty where the answer repeats the path unchanged.
    const struct {
        std::string path;
        std::string quoted;
    } cases[] = {
        {outside_file, ""},
        {"/etc/passwd", ""},
        {(files_.directory() / "../.." / outside.filename() / "abb.csv").string(), ""},
        {"../" + outside.filename().string() + "/abb.csv", ""},
        {link, ""},
        {linked_folder + "/abb.csv", ""},
        {long_path, long_path.substr(0, 1000) + "..."},
        // Spelled as if inside, but ".." after a link goes up from where the link leads.
        {files_.directory().string() + "/linked/../" + outside.filename().string() + "/abb.csv", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const char* feature : meter_features) {
            expect_refused(
                feature, c.path,
                "the file is not inside the import folder: imports read only files inside the folder "
                "that the setting \"import_folder\" names",
                c.quoted);
        }
    }
    // A name that does not exist ends the path, whatever follows it: the system never reaches the
    // link, which a path resolved as text would have followed.
    const std::string test_folder = files_.directory().filename().string();
    // Taken as text, "nope/.." cancels out and these paths lead to the link. They are tried with
    // one and with two missing folders, and both as absolute paths and relative to the import
    // folder.
    for (const std::string& path :
         {files_.directory().string() + "/nope/../linked/abb.csv",
          files_.directory().string() + "/nope/again/../../linked/abb.csv",
          test_folder + "/nope/../linked/abb.csv", test_folder + "/nope/again/../../linked/abb.csv"}) {
        SCOPED_TRACE(path);
        for (const char* feature : meter_features) expect_refused(feature, path, "No such file or directory");
    }
    // A second name inside of the outside file: the file opened inside is the outside one.
    const std::string hard_link = (files_.directory() / "hard.csv").string();
    // A hard link has no target that could be compared with the folder, so its path does resolve
    // to the inside. What gives it away is the link count of the file, now 2.
    std::filesystem::create_hard_link(outside_file, hard_link);
    for (const char* feature : meter_features) {
        expect_refused(feature, hard_link,
                       "the file has more than one hard link: only a file with one link is read");
    }
    // A NUL byte would end the name that the system reads at "link.csv"; the answer shows it escaped.
    for (const char* feature : meter_features) {
        // The C++ text holds a backslash and "u0000", which the JSON parser of the service turns
        // into the NUL. The answer writes that byte as the four characters "\x00".
        expect_refused(feature, "link.csv\\u0000/../../../etc/passwd", "the path holds a NUL byte",
                       "link.csv\\x00/../../../etc/passwd");
    }
    std::filesystem::remove_all(outside);
    expect_nothing_stored();
}

// A folder inside swapped again and again with a link to a folder outside: the path is spelled
// inside throughout, and whichever of the two the system opens, the outside file is never imported.
TEST_F(MeterImportTest, AFolderSwappedForALinkToOutsideNeverImportsTheOutsideFile) {
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("ewf-swapped-" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    // The value tells the files apart: 666 comes from the outside file, 1500 from the inside one.
    std::ofstream(outside / "abb.csv") << "Timestamp,W\n2019-03-05T10:15:00Z,666\n";
    std::filesystem::create_directory(files_.directory() / "sub");
    write_file("sub/abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    std::filesystem::create_directory_symlink(outside, files_.directory() / "swap");
    std::atomic<bool> done{false};
    // The exchange swaps both names in one step, so "sub" exists at each moment and the import
    // finds either the folder or the link. With two plain renames there would be gaps, and imports
    // failing with "No such file or directory".
    std::thread swapper([&] {
        const std::string a = (files_.directory() / "sub").string();
        const std::string b = (files_.directory() / "swap").string();
        while (!done) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
    const std::string path = (files_.directory() / "sub/abb.csv").string();
    // Which of the two an import meets is a matter of timing, so both answers are accepted and
    // neither is counted. The loop uses EXPECT and not ASSERT: an early return would destroy the
    // running thread object, which ends the whole program.
    for (int i = 0; i < 100; ++i) {
        auto answer = import("import_from_zem_csv_abb", path);
        if (answer.status != 200) {
            EXPECT_EQ(answer.status, 400);
            EXPECT_NE(answer.body.find("the file is not inside the import folder"), std::string::npos)
                << answer.body;
        }
    }
    // The flag must be set before the join, which would otherwise wait for ever, and the join must
    // come before the folders are removed.
    done = true;
    swapper.join();
    std::filesystem::remove_all(outside);
    // Asks for wrong values and not for a count of right ones, since how many imports got through
    // is not known. Repeated imports of the inside file store its reading once.
    EXPECT_EQ(query_rows("SELECT count(*) FROM charge_unit WHERE value <> 1500"), "0");
}

// Links and ".." that stay inside the folder, and a path relative to it, name the file itself.
TEST_F(MeterImportTest, PathsThatResolveInsideTheImportFolderAreImported) {
    const std::string file = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    std::filesystem::create_directory(files_.directory() / "sub");
    std::filesystem::create_symlink(file, files_.directory() / "sub" / "link.csv");
    const std::string test_folder = files_.directory().filename().string();
    // The same file by three spellings: up and down again through "sub", through a link whose
    // target is inside, and relative to the import folder.
    for (const std::string& path :
         {(files_.directory() / "sub/../abb.csv").string(), (files_.directory() / "sub/link.csv").string(),
          test_folder + "/abb.csv"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(import("import_from_zem_csv_abb", path).status, 200);
    }
    // The three imports name one file with one reading, so one row is stored, while each import
    // writes its own event.
    EXPECT_EQ(reading_count(), "1\n0\n0\n0");
    EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "3");
}

TEST_F(MeterImportTest, WithoutAnImportFolderEveryImportIsRefused) {
    const std::string path = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    // The service starts again without the setting. The file lies where it was accepted before, so
    // the missing setting is the only thing that can refuse it.
    restart_service("");
    for (const char* feature : meter_features) {
        SCOPED_TRACE(feature);
        expect_refused(feature, path,
                       "no import folder is configured: imports read only files inside the folder that the "
                       "setting \"import_folder\" names");
    }
    expect_nothing_stored();
}

// With a bound of 22 readings: two three-phase rows make 22, a single-channel or platform row 1.
TEST_F(MeterImportTest, AFileThatWouldMakeMoreReadingsThanTheBoundIsRefusedWhole) {
    // The import folder has to be given again, because the text passed here replaces the settings
    // of the earlier start. 22 is a multiple of 11, so both sorts of files can meet the bound
    // exactly.
    restart_service(test::import_folder_setting() + R"(, "import_max_readings": 22)");
    // Gives each row its own minute, "00" to "22", so that no reading collides with another one. A
    // row without "MM" is repeated unchanged, which makes the nine lines before the platform rows.
    // The name hides the method rows() in this test.
    auto rows = [](int count, const std::string& row) {
        std::string text;
        for (int i = 0; i < count; ++i) text += replaced(row, "MM", (i < 10 ? "0" : "") + std::to_string(i));
        return text;
    };
    const std::string three_phase_header = "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3\n";
    const std::string three_phase_row =
        "2019-03-05T10:MM:00Z,10.5,11.25,12,0.5,1.5,1.5,0.5,3.25,230.5,231,229.75\n";
    const std::string single_row = "2019-03-05T10:MM:00Z,1500\n";
    const std::string platform_head = rows(9, "head\n");
    // The eight empty cells put the note in the tenth place and the charge in the eleventh.
    const std::string platform_row = "2019-03-05 10:MM,,,,,,,,,note,1.5\n";
    struct FEATURE_FILE {
        const char* feature;
        std::string content;
    };
    // Three rows of 11 make 33 readings, the first number of whole rows over 22; the other kinds
    // go over by a single reading, with 23 rows.
    const FEATURE_FILE over[] = {
        {"import_from_zem_csv_schneider_pm5500_csv", three_phase_header + rows(3, three_phase_row)},
        {"import_from_zem_csv_legrand_14668", three_phase_header + rows(3, three_phase_row)},
        {"import_from_zem_csv_abb", "Timestamp,W\n" + rows(23, single_row)},
        {"import_from_abb_csv", platform_head + rows(23, platform_row)},
    };
    const FEATURE_FILE at_bound[] = {
        {"import_from_zem_csv_schneider_pm5500_csv", three_phase_header + rows(2, three_phase_row)},
        {"import_from_zem_csv_abb", "Timestamp,W\n" + rows(22, single_row)},
        {"import_from_abb_csv", platform_head + rows(22, platform_row)},
    };
    for (const auto& c : over) {
        SCOPED_TRACE(c.feature);
        // Among these features, the ones with "abb" in their name make one reading a row and the
        // others 11, and the answer names that number.
        const std::string per_row = std::string(c.feature).find("abb") != std::string::npos ? "one" : "11";
        expect_refused(c.feature, write_file("over.csv", c.content),
                       "the file makes more than 22 readings (" + per_row +
                           " for each data row), the most that one import may make (setting "
                           "\"import_max_readings\")");
    }
    // Has to stand before the files at the bound, which do store readings. It shows that a file
    // over the bound is not stored up to the bound either.
    expect_nothing_stored();
    for (const auto& c : at_bound) {
        SCOPED_TRACE(c.feature);
        auto answer = import(c.feature, write_file("at_bound.csv", c.content), "2");
        EXPECT_EQ(answer.status, 200) << answer.body;
    }
    // One event for each of the three accepted files; the four refused ones wrote none.
    EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "3");
}

// Each reading's name carries both arguments: neither may be longer than its bound, a key of
// leading zeros included.
TEST_F(MeterImportTest, ArgumentsOverTheirBoundsAreRefusedBeforeAnythingIsRead) {
    const std::string path = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    // The same file, spelled with exactly 1024 bytes and with 1025.
    const std::string directory = files_.directory().string();
    // The 7 is the length of "abb.csv". The space left over is filled with slashes, and a run of
    // slashes counts as one, so the path still names the same file.
    const std::string at_bound = directory + std::string(1024 - directory.size() - 7, '/') + "abb.csv";
    ASSERT_EQ(at_bound.size(), 1024u);
    // One more slash in front makes 1025 bytes.
    const std::string over_bound = "/" + at_bound;
    const std::string key_refused = "INVALID_REQUEST:Unable to import: the key has more than 11 characters";
    for (const char* feature : meter_features) {
        SCOPED_TRACE(feature);
        // The first key is one character over the bound, the second over a million characters
        // long. Both would be the valid key 1 as numbers, so it is the length that refuses them,
        // and the answer does not repeat the key.
        for (const std::string& key : {std::string("000000000001"), std::string(1'000'000, '0') + "1"}) {
            auto answer = import(feature, path, key);
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, key_refused);
        }
        expect_refused(feature, over_bound, "the path is longer than 1024 bytes",
                       over_bound.substr(0, 1000) + "...");
    }
    expect_nothing_stored();
    // Both arguments exactly at their bounds, 1024 bytes and 11 characters, are accepted together,
    // and the leading zeros still give point 1.
    EXPECT_EQ(import("import_from_zem_csv_abb", at_bound, "00000000001").status, 200);
    EXPECT_EQ(reading_count(), "1\n0\n0\n0");
}

// The import waits on a lock while its client goes away; when it ends, the web server no longer
// waits for its answer: nothing of it is stored, no event either, and one line says so, whatever
// the size of the answer it would have had (over the 8 KB that a socket takes at once here); its
// access line does not say 200.
TEST_F(MeterImportTest, AnImportWhoseClientHasGoneStoresNothing) {
    // A hundred rows, one a minute from 10:00 to 11:39, so that no two readings collide and the
    // answer grows past the size named above.
    std::string content = "Timestamp,W\n";
    for (int minute = 0; minute < 100; ++minute)
        content += "2019-03-05T" + std::to_string(10 + minute / 60) + ":" + (minute % 60 < 10 ? "0" : "") +
                   std::to_string(minute % 60) + ":00Z,1500\n";
    const std::string path = write_file("abb.csv", content);
    // The lock makes the import stop at its insert into this table, which gives the test time to
    // close the client while the request is still at work.
    lock_table("charge_unit");
    const int client = test::http_send(
        stack().http_port(), "POST", "/measuring_point",
        R"({"action":{"feature":"import_from_zem_csv_abb","arg1":")" + path + R"(","arg2":"1"}})");
    // The client may go only after the import is seen waiting. Closed earlier, the request might
    // not have reached the service yet, and the test would show nothing about an import under way.
    await_lock();
    ::close(client);
    // Time for nginx to see its client gone and close its connection to the service.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The import now runs to its end with nobody waiting for it. The lock must be released before
    // the next request, which would otherwise wait behind the import.
    release_lock();
    // One service process: this answer comes once the import has ended.
    EXPECT_EQ(request("GET", "/measuring_point/1").status, 200);
    expect_nothing_stored();
    const std::string line =
        "POST /measuring_point: the web server no longer waits for the answer, its writes are rolled back";
    const std::string errors = stack().standard_error();
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    // The first and the last place where the line is found are the same, so it was written exactly
    // once.
    EXPECT_EQ(errors.find(line), errors.rfind(line));
    EXPECT_EQ(errors.find("failed after its answer was sent"), std::string::npos) << errors;
    const std::string access = stack().standard_output();
    // 499 is the status that nginx logs when the client closed the connection before an answer;
    // the 0 is the number of bytes sent.
    EXPECT_NE(access.find("\"POST /measuring_point HTTP/1.1\" 499 0\n"), std::string::npos) << access;
    EXPECT_EQ(access.find("\"POST /measuring_point HTTP/1.1\" 200"), std::string::npos) << access;
    // A client that waits has its import stored as ever.
    EXPECT_EQ(import("import_from_zem_csv_abb", path).status, 200);
    EXPECT_EQ(reading_count(), "100\n0\n0\n0");
}

// The file itself is good, so the refusal rests on the key alone, and its message has none of the
// wording about import files.
TEST_F(MeterImportTest, AnUnknownMeasuringPointIsRefusedWithNothingStored) {
    const std::string path = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    auto answer = import("import_from_zem_csv_abb", path, "99");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, "INVALID_REQUEST:Unable to find measuring point with id:99");
    EXPECT_EQ(reading_count(), "0\n0\n0\n0");
    EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "0");
}

TEST_F(MeterImportTest, UnknownFeaturesAndBadArgumentsAreRefused) {
    const std::string path = write_file("abb.csv", "Timestamp,W\n2019-03-05T10:15:00Z,1500\n");
    // The name is one that /charge_template does know, as the sample files show, but this path
    // does not.
    auto unknown =
        request("POST", "/measuring_point", R"({"action":{"feature":"import_from_csv","arg1":"x"}})");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.body, "INVALID_REQUEST:Invalid request, unknown feature:import_from_csv");
    // Each case breaks one rule: too few or too many arguments, an empty file name, and a second
    // argument that is zero, a word, or 2147483648, one more than a signed 32-bit number holds.
    // That last one has 10 characters, so the bound on the length of a key does not catch it
    // first.
    const struct {
        std::string arguments;
        const char* tag;
    } cases[] = {
        {R"("arg1":")" + path + "\"", "valid_arguments"},
        {R"("arg1":")" + path + R"(","arg2":"1","arg3":"1")", "valid_arguments"},
        {R"("arg1":"","arg2":"1")", "first_argument_is_file_name"},
        {R"("arg1":")" + path + R"(","arg2":"0")", "second_argument_is_integer"},
        {R"("arg1":")" + path + R"(","arg2":"one")", "second_argument_is_integer"},
        {R"("arg1":")" + path + R"(","arg2":"2147483648")", "second_argument_is_integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto answer = request("POST", "/measuring_point",
                              R"({"action":{"feature":"import_from_zem_csv_abb",)" + c.arguments + "}}");
        // Malformed arguments are answered 500 with the tag of the check that failed, unlike unfit
        // files and unknown keys or features, which get 400.
        EXPECT_EQ(answer.status, 500);
        EXPECT_NE(answer.body.find(c.tag), std::string::npos) << answer.body;
    }
    EXPECT_EQ(reading_count(), "0\n0\n0\n0");
    EXPECT_EQ(query_rows("SELECT count(*) FROM event"), "0");
}

}  // namespace
}  // namespace ewf

namespace ewf {
namespace {

// The run command's sample rows of the metering tables, by their statements in db/sample_data.sql.
std::string metering_sample_rows() {
    std::string rows;
    for (const char* table : {"enumerate", "measuring_point", "charge_unit", "current_unit", "tension_unit",
                              "charge_template", "charge_template_charge_unit", "event", "event_entity"}) {
        // The " (" behind the table name keeps "charge_template" from also finding the statement
        // of "charge_template_charge_unit", and "event" that of "event_entity".
        rows += test::db_file_statement("sample_data.sql", std::string("INSERT INTO ") + table + " (");
        // Then its key sequence moved past the rows, where it has one.
        rows += test::db_file_statement("sample_data.sql",
                                        std::string("SELECT setval(pg_get_serial_sequence('") + table + "'");
    }
    return rows;
}

// The sample files of db/samples/ imported on the run command's sample rows, as the README shows.
class SampleFilesTest : public test::SERVICE_TABLES_TEST {
  protected:
    // The seed text comes from the sample data file, so a change of the sample rows can change the
    // totals that the test below expects.
    SampleFilesTest()
        : SERVICE_TABLES_TEST({"enumerate", "measuring_point", "current_unit", "tension_unit", "charge_unit",
                               "charge_template", "charge_template_charge_unit", "event", "event_entity"},
                              metering_sample_rows()) {}
};

TEST_F(SampleFilesTest, EachSampleFileImportsWithoutWarning) {
    // Unlike the meter tests, the cases carry their path too, because the last file goes to
    // /charge_template and is read by another feature.
    const struct {
        const char* path;
        const char* feature;
        const char* file;
        const char* key;
    } cases[] = {
        {"/measuring_point", "import_from_zem_csv_abb", "zem_abb.csv", "2"},
        {"/measuring_point", "import_from_zem_csv_schneider_pm5500_csv", "schneider_pm5500.csv", "1"},
        {"/measuring_point", "import_from_zem_csv_legrand_14668", "legrand_14668.csv", "1"},
        {"/measuring_point", "import_from_abb_csv", "abb_platform.csv", "1"},
        {"/charge_template", "import_from_csv", "charge_template.csv", "1"},
    };
    // Imports read from the import folder, as the run command's copies do.
    const test::IMPORT_FILES files;
    // The imports run one after another on the same tables without a reset, so the counts after
    // the loop are the sum of the sample rows and all five files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = (files.directory() / c.file).string();
        std::filesystem::copy_file(std::string(EWF_SOURCE_DIR) + "/db/samples/" + c.file, file);
        auto answer = request("POST", c.path,
                              R"({"action":{"feature":")" + std::string(c.feature) + R"(","arg1":")" + file +
                                  R"(","arg2":")" + c.key + "\"}}");
        EXPECT_EQ(answer.status, 200) << answer.body;
    }
    EXPECT_EQ(
        query_rows("SELECT (SELECT count(*) FROM charge_unit), (SELECT count(*) FROM current_unit), "
                   "(SELECT count(*) FROM tension_unit), (SELECT count(*) FROM charge_template_charge_unit)"),
        "78|52|39|10");
    // The condition leaves out what the sample rows themselves brought; new events get higher ids
    // because the sequence was moved past those rows. Five files are imported and four events
    // expected, each with empty content and status 7, info, which is how an import without
    // warnings looks.
    EXPECT_EQ(test::without_text_quotes(query_rows("SELECT content, status_id FROM event WHERE id > 1")),
              "|7\n|7\n|7\n|7");
}

}  // namespace
}  // namespace ewf
