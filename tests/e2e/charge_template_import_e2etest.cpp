// Charge template files and the largest charge of a template or a measuring point, through the
// real service behind nginx: the stored readings with their join rows and the answer, the
// maximum over readings that include a NULL value with its exact statement, and the keys,
// arguments and files that are refused with nothing stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/import_files.hpp"
#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

// Readings 1 to 4 belong to measuring point 1 and readings 5 to 8 are linked to template 1, both
// with the values 10, 30, 20 and NULL, so the maximum is neither the first nor the last row and
// the latest one holds NULL. Point 2 has only a NULL reading and template 2 has none. The sequence
// restarts at 100 so that imported readings get predictable ids, clear of the seeded 1 to 9;
// new_readings() depends on that gap.
const char* const seed_rows =
    "INSERT INTO measuring_point (id, name, comment) VALUES (1,'Main board','Ground floor'),(2,'Chiller','');"
    "INSERT INTO charge_template (id, name, charge_max) VALUES (1,'Office day',2000),(2,'Empty',0);"
    "INSERT INTO charge_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'a',10,'2019-03-01 00:15:00',1,NULL),(2,'b',30,'2019-03-01 00:30:00',1,NULL),"
    "(3,'c',20,'2019-03-01 00:45:00',1,NULL),(4,'d',NULL,'2019-03-01 01:00:00',1,NULL),"
    "(5,'e',10,'2019-03-01 00:15:00',NULL,NULL),(6,'f',30,'2019-03-01 00:30:00',NULL,NULL),"
    "(7,'g',20,'2019-03-01 00:45:00',NULL,NULL),(8,'h',NULL,'2019-03-01 01:00:00',NULL,NULL),"
    "(9,'i',NULL,'2019-03-01 01:00:00',2,NULL);"
    "INSERT INTO charge_template_charge_unit (charge_template_id, charge_unit_id) VALUES "
    "(1,5),(1,6),(1,7),(1,8);"
    "ALTER SEQUENCE charge_unit_id_seq RESTART WITH 100";

// Formats the column in SQL, so the expected text does not depend on the date style of the
// database session.
const std::string timestamp = "to_char(\"timestamp\", 'YYYY-MM-DD HH24:MI:SS')";

class ChargeTemplateImportTest : public test::SERVICE_TABLES_TEST {
  protected:
    ChargeTemplateImportTest()
        : SERVICE_TABLES_TEST(
              {"measuring_point", "charge_unit", "charge_template", "charge_template_charge_unit"},
              seed_rows) {}

    // Posts one action. The arguments are spliced in as raw JSON after the feature name, so they
    // must be empty or start with a comma: max_charge_for_id with ,"arg1":"1" becomes
    // {"action":{"feature":"max_charge_for_id","arg1":"1"}}. Nothing is escaped here.
    test::HTTP_ANSWER call(const std::string& path, const std::string& feature,
                           const std::string& arguments) {
        return request("POST", path, R"({"action":{"feature":")" + feature + "\"" + arguments + "}}");
    }
    // Sends both arguments as JSON strings, the key included, so a test can pass a key that is no
    // plain number. The file path goes in unescaped and must hold no double quote or backslash.
    // The default key is the seeded template "Office day".
    test::HTTP_ANSWER import(const std::string& file, const std::string& key = "1") {
        return call("/charge_template", "import_from_csv",
                    R"(,"arg1":")" + file + R"(","arg2":")" + key + "\"");
    }
    // Gives one line per row with | between the columns and NULL spelled out, which is the form
    // the expectations below are written in.
    std::string rows(const std::string& query) const { return test::without_text_quotes(query_rows(query)); }
    // The readings added to the seed rows, with the template each is linked to.
    std::string new_readings() const {
        // The outer join keeps a reading that lost its link visible, with NULL in the last column,
        // and a reading linked twice would show up as two lines. An inner join would hide the
        // first mistake.
        return rows("SELECT c.id, c.value, " + timestamp +
                    ", c.measuring_point_id, c.an_index_id, c.name, l.charge_template_id FROM charge_unit c "
                    "LEFT JOIN charge_template_charge_unit l ON l.charge_unit_id = c.id WHERE c.id >= 100 "
                    "ORDER BY c.id");
    }
    // Both row counts in one line, taken before and after refused requests. It reveals added or
    // removed readings and links, but not a changed value in an existing row.
    std::string stored() const {
        return query_rows(
            "SELECT (SELECT count(*) FROM charge_unit), (SELECT count(*) FROM charge_template_charge_unit)");
    }

    // Googletest builds a new fixture object for each test, so each test writes its files through
    // its own instance.
    test::IMPORT_FILES files_;
};

TEST_F(ChargeTemplateImportTest, ATemplateFileAddsOneLinkedReadingPerDataRow) {
    const std::string path = files_.write("template.csv",
                                          "\"Profile\";\"Office\"\n"
                                          "\"Unit\";\"kW\"\n"
                                          "\"Date\";\"kW\"\n"
                                          "2019/03/05 10:15:00;1.9\n"
                                          "2019/03/05 10:30:00;\n"
                                          "2019/03/05 10:45:00\n"
                                          "2019/03/05 11:00:00;1500.7;ignored\n");
    auto answer = import(path);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Start of each reading's name. The number added after it counts lines of the file, not data
    // rows, so the first reading here ends in "line:4".
    const std::string label = "imported: charge_template:1 fn:" + path;
    // Fractions are cut off, not rounded: 1.9 is stored as 1 and 1500.7 as 1500. An empty charge
    // and a missing one are both stored as NULL, and each row still gets its reading and its link
    // to template 1.
    EXPECT_EQ(new_readings(), "100|1|2019-03-05 10:15:00|NULL|NULL|" + label + " line:4|1\n" +
                                  "101|NULL|2019-03-05 10:30:00|NULL|NULL|" + label + " line:5|1\n" +
                                  "102|NULL|2019-03-05 10:45:00|NULL|NULL|" + label + " line:6|1\n" +
                                  "103|1500|2019-03-05 11:00:00|NULL|NULL|" + label + " line:7|1");
    // The answer holds the template with only the readings just added; the seeded readings 5 to 8
    // are not in it. The two charges stored as NULL appear as "0" here, so the answer alone cannot
    // tell them from a real zero, which is why the table is checked as well.
    EXPECT_EQ(answer.body, R"({"id":1,"name":"Office day","charge_max":"2000","charge_unit":[)"
                           R"({"id":100,"name":")" +
                               label +
                               R"( line:4","value":"1","timestamp":"2019-03-05 10:15:00"},)"
                               R"({"id":101,"name":")" +
                               label +
                               R"( line:5","value":"0","timestamp":"2019-03-05 10:30:00"},)"
                               R"({"id":102,"name":")" +
                               label +
                               R"( line:6","value":"0","timestamp":"2019-03-05 10:45:00"},)"
                               R"({"id":103,"name":")" +
                               label + R"( line:7","value":"1500","timestamp":"2019-03-05 11:00:00"}]})");
    // The log keeps the charge as written in the file beside the whole number made from it, the
    // only place checked here where the lost fraction can still be seen.
    EXPECT_NE(stack().system_log().find("4: date:2019/03/05 10:15:00 charge raw (1.9): 1"),
              std::string::npos);
    EXPECT_EQ(stack().system_log().find("6: date:2019/03/05 10:45:00 charge raw"), std::string::npos);
}

TEST_F(ChargeTemplateImportTest, CarriageReturnLineFeedTemplateFilesReadLikeLineFeedFiles) {
    // Each line ends in CR LF and the last one is blank. A carriage return left on the line would
    // become part of the charge, and a blank line taken for data would add a second reading or be
    // refused.
    const std::string path = files_.write("template.csv", "\"Date\";\"kW\"\r\n2019/03/05 10:15:00;7\r\n\r\n");
    auto answer = import(path, "2");
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Comparing the whole result also proves that the blank line made no reading.
    EXPECT_EQ(new_readings(),
              "100|7|2019-03-05 10:15:00|NULL|NULL|imported: charge_template:2 fn:" + path + " line:2|2");
}

TEST_F(ChargeTemplateImportTest, UnknownKeysBadFilesAndBadArgumentsAreRefusedWithNothingStored) {
    const std::string before = stored();
    // A valid file, so that in the cases using it only the key or the arguments can be the cause
    // of the refusal.
    const std::string good = files_.write("good.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;7\n");
    const std::string refused = "INVALID_REQUEST:Unable to import charge template file ";
    const std::string outside_rule =
        ": the file is not inside the import folder: imports read only files inside the folder that the "
        "setting \"import_folder\" names";
    // A link inside the import folder to a file outside it.
    const std::string link = (files_.directory() / "link.csv").string();
    // The link's own path lies inside the folder, so this case is refused only if the check looks
    // at where the link leads.
    std::filesystem::create_symlink("/etc/passwd", link);
    // The messages quote the path as it was sent, not as it resolves. The NUL case passes a length
    // of 35 (12 for the header line, 21 for the row, then the NUL and the newline), because a
    // string built from the bare literal would end at the NUL. The byte B0 cannot start a UTF-8
    // character. In bad_date.csv the first row is valid and the second is not, so the unchanged
    // counts show that a file is stored whole or not at all. The old.csv date is exactly the
    // limit, which is itself refused.
    const struct {
        std::string path;
        std::string key;
        std::string body;
    } cases[] = {
        {good, "99", "INVALID_REQUEST:Unable to find charge template with id:99"},
        {files_.directory().string(), "1",
         "INVALID_REQUEST:Unable to read import file " + files_.directory().string() +
             ": not a regular file"},
        {"/dev/null", "1", "INVALID_REQUEST:Unable to read import file /dev/null" + outside_rule},
        {link, "1", "INVALID_REQUEST:Unable to read import file " + link + outside_rule},
        {(files_.directory() / "../../etc/passwd").string(), "1",
         "INVALID_REQUEST:Unable to read import file " + (files_.directory() / "../../etc/passwd").string() +
             outside_rule},
        {files_.write("nul.csv", std::string("\"Date\";\"kW\"\n2019/03/05 10:15:00;7\0\n", 35)), "1",
         "INVALID_REQUEST:Unable to read import file " + (files_.directory() / "nul.csv").string() +
             ": the file is not text: it holds a NUL byte"},
        {files_.write("latin1.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;7\xB0\n"), "1",
         "INVALID_REQUEST:Unable to read import file " + (files_.directory() / "latin1.csv").string() +
             ": the file is not text: it is not valid UTF-8"},
        {files_.write("empty.csv", ""), "1",
         "INVALID_REQUEST:Unable to read import file " + (files_.directory() / "empty.csv").string() +
             ": the file is empty"},
        {files_.write("no_header.csv", "2019/03/05 10:15:00;7\n"), "1",
         refused + (files_.directory() / "no_header.csv").string() + ": no header row \"Date\";\"kW\""},
        {files_.write("header_only.csv", "x;y\r\n\"Date\";\"kW\"\r\n\r\n"), "1",
         refused + (files_.directory() / "header_only.csv").string() + ": no data row after the header row"},
        {files_.write("bad_date.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;7\n2019-03-05 10:30:00;7\n"), "1",
         refused + (files_.directory() / "bad_date.csv").string() +
             ": line 3 date is not yyyy/mm/dd hh:mi:ss:2019-03-05 10:30:00"},
        {files_.write("bad_charge.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;seven\n"), "1",
         refused + (files_.directory() / "bad_charge.csv").string() +
             ": line 2 charge is not a number:seven"},
        {files_.write("negative.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;-2\n"), "1",
         refused + (files_.directory() / "negative.csv").string() + ": line 2 charge is negative:-2"},
        {files_.write("old.csv", "\"Date\";\"kW\"\n2018/12/12 00:00:00;2\n"), "1",
         refused + (files_.directory() / "old.csv").string() +
             ": line 2 reading dated on or before 2018-12-12 00:00:00:2018/12/12 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto answer = import(c.path, c.key);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, c.body);
    }
    // A missing key, an empty file name and a negative key. These fail the check of the arguments,
    // before the content of a file matters.
    const struct {
        std::string arguments;
        const char* tag;
    } bad_arguments[] = {
        {R"(,"arg1":")" + good + "\"", "valid_arguments"},
        {R"(,"arg1":"","arg2":"1")", "first_argument_is_file_name"},
        {R"(,"arg1":")" + good + R"(","arg2":"-1")", "second_argument_is_integer"},
    };
    for (const auto& c : bad_arguments) {
        SCOPED_TRACE(c.arguments);
        // Uses call() directly because import() always sends both arguments.
        auto answer = call("/charge_template", "import_from_csv", c.arguments);
        // Argument errors answer 500 with a tag naming the failed check, unlike the 400 with a
        // full message for the keys and files above.
        EXPECT_EQ(answer.status, 500);
        EXPECT_NE(answer.body.find(c.tag), std::string::npos) << answer.body;
    }
    // One comparison at the end covers the cases of both loops.
    EXPECT_EQ(stored(), before);
}

// Paths that reach a folder outside through a link after a name that does not exist, and
// arguments over their bounds.
TEST_F(ChargeTemplateImportTest, MissingNamesBeforeALinkOutsideAndArgumentsOverTheirBoundsAreRefused) {
    const std::string before = stored();
    // The process id keeps test runs going on at the same time from sharing, or removing, each
    // other's folder.
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("ewf-outside-template-" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the service can be asked for it.
    std::ofstream(outside / "template.csv") << "\"Date\";\"kW\"\n2019/03/05 10:15:00;7\n";
    std::filesystem::create_directory_symlink(outside, files_.directory() / "linked");
    const std::string directory = files_.directory().string();
    // Last part of the test's folder path, used to build a relative path.
    const std::string test_folder = files_.directory().filename().string();
    const std::string good = files_.write("good.csv", "\"Date\";\"kW\"\n2019/03/05 10:15:00;7\n");
    // Padded with slashes to 1025 bytes, one over the bound: the directory, then 1025 - size - 9
    // slashes, then the 9 characters of "/good.csv". Repeated slashes count as one, so the path
    // still names the valid file and only its length can be refused. The directory must be shorter
    // than 1016 bytes, or the unsigned subtraction wraps around.
    const std::string over_bound = directory + std::string(1025 - directory.size() - 9, '/') + "/good.csv";
    const std::string read_refused = "INVALID_REQUEST:Unable to read import file ";
    // Folding "nope/.." away as text would turn the second path into the first, and
    // "nope/again/../.." does the same for the third. Both must fail at the name that does not
    // exist instead. The key of twelve characters would be 1 as a number, so it is refused for its
    // length alone. The message for the long path quotes its first 1000 characters and then three
    // dots.
    const struct {
        std::string path;
        std::string key;
        std::string body;
    } cases[] = {
        {directory + "/linked/template.csv", "1",
         read_refused + directory +
             "/linked/template.csv: the file is not inside the import folder: imports read only files inside "
             "the folder that the setting \"import_folder\" names"},
        {directory + "/nope/../linked/template.csv", "1",
         read_refused + directory + "/nope/../linked/template.csv: No such file or directory"},
        {test_folder + "/nope/again/../../linked/template.csv", "1",
         read_refused + test_folder + "/nope/again/../../linked/template.csv: No such file or directory"},
        {good, "000000000001", "INVALID_REQUEST:Unable to import: the key has more than 11 characters"},
        {over_bound, "1",
         read_refused + over_bound.substr(0, 1000) + "...: the path is longer than 1024 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto answer = import(c.path, c.key);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, c.body);
    }
    // Reached even when a case fails, because the loop uses EXPECT and not ASSERT.
    std::filesystem::remove_all(outside);
    EXPECT_EQ(stored(), before);
}

TEST_F(ChargeTemplateImportTest, WithoutAnImportFolderOrOverTheReadingBoundATemplateFileIsRefused) {
    const std::string before = stored();
    // Three data rows: one more than the bound of 2 below, and exactly the bound of 3 at the end.
    const std::string path = files_.write("template.csv",
                                          "\"Date\";\"kW\"\n2019/03/05 10:15:00;1\n2019/03/05 10:30:00;2\n"
                                          "2019/03/05 10:45:00;3\n");
    const struct {
        // A JSON fragment for the service's settings. The second case must name the import folder
        // too, or it would be refused for the first case's reason.
        std::string settings;
        std::string reason;
    } cases[] = {
        {"",
         "no import folder is configured: imports read only files inside the folder that the setting "
         "\"import_folder\" names"},
        {test::import_folder_setting() + R"(, "import_max_readings": 2)",
         "the file makes more than 2 readings (one for each data row), the most that one import may make "
         "(setting \"import_max_readings\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // The settings are given at start, so each case needs its own restart.
        restart_service(c.settings);
        auto answer = import(path);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, "INVALID_REQUEST:Unable to read import file " + path + ": " + c.reason);
    }
    // Must come before the import below, which succeeds and adds rows.
    EXPECT_EQ(stored(), before);
    // Three rows are within a bound of three.
    restart_service(test::import_folder_setting() + R"(, "import_max_readings": 3)");
    EXPECT_EQ(import(path).status, 200);
}

// ---- The largest charge

TEST_F(ChargeTemplateImportTest, TheLargestChargeOfATemplateOrAMeasuringPointNeverIsANullValue) {
    // PostgreSQL puts NULL first in a descending order, so without NULLS LAST the reading at 01:00
    // would win over the 30. The joins are inner ones, so a template without readings gives an
    // empty list, the same answer as an unknown key. Cases with an empty statement check only the
    // answer.
    const struct {
        const char* path;
        const char* key;
        std::string answer;
        std::string statement;
    } cases[] = {
        {"/charge_template", "1",
         R"([{"id":1,"name":"Office day","charge_max":"2000","charge_unit":[)"
         R"({"id":6,"name":"f","value":"30","timestamp":"2019-03-01 00:30:00"}]}])",
         "SELECT \n\tcharge_template.*, \n\tcharge_unit.id AS charge_unit_join_id, \n\tcharge_unit.id AS "
         "charge_unit_join_id, \n\tcharge_unit.name AS charge_unit_join_name, \n\tcharge_unit.value AS "
         "charge_unit_join_value, \n\tcharge_unit.timestamp AS charge_unit_join_timestamp, "
         "\n\tcharge_unit.an_index "
         "AS charge_unit_join_an_index\nFROM ONLY charge_template\n\tINNER JOIN charge_template_charge_unit "
         "ON "
         "charge_template.id = charge_template_charge_unit.charge_template_id\n\tINNER JOIN charge_unit ON "
         "charge_template_charge_unit.charge_unit_id = charge_unit.id\nWHERE \n\tcharge_template.id = "
         "1\nORDER BY "
         "\n\tcharge_unit.value DESC NULLS LAST\nLIMIT 1"},
        {"/measuring_point", "1",
         R"([{"id":1,"name":"Main board","comment":"Ground floor","charge_unit":[)"
         R"({"id":2,"name":"b","value":"30","timestamp":"2019-03-01 00:30:00"}]}])",
         "SELECT \n\tmeasuring_point.*, \n\tcharge_unit.id AS charge_unit_join_id, \n\tcharge_unit.id AS "
         "charge_unit_join_id, \n\tcharge_unit.name AS charge_unit_join_name, \n\tcharge_unit.value AS "
         "charge_unit_join_value, \n\tcharge_unit.timestamp AS charge_unit_join_timestamp, "
         "\n\tcharge_unit.an_index "
         "AS charge_unit_join_an_index\nFROM ONLY measuring_point\n\tINNER JOIN charge_unit ON "
         "charge_unit.measuring_point_id = measuring_point.id\nWHERE \n\tmeasuring_point.id = 1\nORDER BY "
         "\n\tcharge_unit.value DESC NULLS LAST\nLIMIT 1"},
        // Its only reading holds NULL: read back as 0.
        {"/measuring_point", "2",
         R"([{"id":2,"name":"Chiller","comment":"","charge_unit":[)"
         R"({"id":9,"name":"i","value":"0","timestamp":"2019-03-01 01:00:00"}]}])",
         ""},
        {"/charge_template", "2", "[]", ""},  // no readings
        {"/charge_template", "99", "[]", ""},
        {"/measuring_point", "99", "[]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.key);
        auto answer = call(c.path, "max_charge_for_id", R"(,"arg1":")" + std::string(c.key) + "\"");
        // An unknown key is no error here, whereas an import refuses it with 400.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.answer);
        if (!c.statement.empty()) {
            // The dashes on both sides of the statement make this a match of its whole text, so a
            // clause added at either end would fail too.
            EXPECT_NE(stack().system_log().find("execute_query------->-" + c.statement + "-"),
                      std::string::npos)
                << stack().system_log();
        }
    }
}

TEST_F(ChargeTemplateImportTest, TheLargestChargeTakesOnePositiveKey) {
    // Both paths must apply the same argument rules.
    for (const char* path : {"/charge_template", "/measuring_point"}) {
        // Too few and too many arguments share one tag. Zero is refused as a key just like text
        // is, so the smallest key accepted is 1.
        const struct {
            const char* arguments;
            const char* tag;
        } cases[] = {
            {"", "valid_arguments"},
            {R"(,"arg1":"1","arg2":"1")", "valid_arguments"},
            {R"(,"arg1":"0")", "first_argument_is_integer"},
            {R"(,"arg1":"x")", "first_argument_is_integer"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + c.arguments);
            auto answer = call(path, "max_charge_for_id", c.arguments);
            EXPECT_EQ(answer.status, 500);
            EXPECT_NE(answer.body.find(c.tag), std::string::npos) << answer.body;
        }
    }
}

}  // namespace
}  // namespace ewf
