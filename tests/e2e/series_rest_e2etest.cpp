// The chart series of measuring points through the real service behind nginx: the daily
// energies of a month ("items_monthly_energy") and the readings of one kind between two
// date-times ("items_from_date_time_interval", "items_from_date_time_average"), with exact
// answers, their statements and log lines, and the arguments each refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

using test::violated;

const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(5,'Neutral',1);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (4,'Boiler',''),(7,'Main board','Ground floor'),"
    "(9,'Chiller','');";

// Offsets of 0 on days outside every month charted.
const char* const no_offsets =
    R"([{"date_time":"2019-01-01","offset":0},{"date_time":"2019-01-02","offset":0}])";

// Four hours behind UTC until 9 March 2019, three hours behind from the 10th on.
const char* const time_zone_change =
    R"([{"date_time":"2019-03-09","offset":-240},{"date_time":"2019-03-10","offset":-180},)"
    R"({"date_time":"2019-03-11","offset":-180}])";

// Date and keys are put in quotes here, but the offsets are inserted as they stand. They must
// already be JSON, which also lets a test pass a quoted string where a list belongs.
std::string monthly_body(const std::string& date, const std::string& keys, const std::string& offsets) {
    return R"({"action":{"feature":"items_monthly_energy","arg1":")" + date + R"(","arg2":")" + keys +
           R"(","arg3":)" + offsets + "}}";
}

// A feature call whose arguments are JSON texts, written as "arg1", "arg2", ...
std::string action(const std::string& feature, const std::vector<std::string>& arguments) {
    // The arguments are numbered from 1 in the order given and are not quoted here: action("f",
    // {quoted("7"), "[]"}) gives {"action":{"feature":"f","arg1":"7","arg2":[]}}.
    std::string body = R"({"action":{"feature":")" + feature + "\"";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        body += ",\"arg" + std::to_string(i + 1) + "\":" + arguments[i];
    return body + "}}";
}

// Nothing is escaped, so the text must contain no quotes or backslashes.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Charge readings of one index: "(timestamp, watts)" rows of `point`.
std::string charge_readings(int point, int index, const std::vector<std::pair<std::string, int>>& rows) {
    // Builds one INSERT with a value list per reading. The rows must not be empty, since VALUES
    // with nothing after it is not valid SQL. The closing semicolon lets several results be joined
    // into one script.
    std::string sql =
        "INSERT INTO charge_unit (name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sql += (i > 0 ? "," : "") + std::string("('import',") + std::to_string(rows[i].second) + ",'" +
               rows[i].first + "'," + std::to_string(point) + "," + std::to_string(index) + ")";
    }
    return sql + ";";
}

// A measuring point of the answer, made from its key, with its day energies.
std::string point_answer(int key, const std::vector<std::pair<std::string, std::string>>& days) {
    // Name and comment are empty even for point 7, which is stored as 'Main board', because the
    // answer's point is made from its key and not loaded.
    std::string text = "{\"id\":" + std::to_string(key) + R"(,"name":"","comment":"")";
    // A point without energies has no "energy_unit" field at all, not an empty list.
    if (days.empty()) return text + "}";
    text += R"(,"energy_unit":[)";
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The energies are computed and not stored, hence id 0 and an empty name. The value is
        // written as a JSON number, and the time is the first second of the day.
        text += (i > 0 ? "," : "") + std::string(R"({"id":0,"name":"","value":)") + days[i].second +
                R"(,"timestamp":")" + days[i].first + R"( 00:00:01"})";
    }
    return text + "]}";
}

// Drives the feature calls of the measuring_point route with known readings. A test writes its
// readings by SQL, posts a feature body and compares the whole answer, then, where needed, the log
// or the tables.
class SeriesRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    SeriesRestTest()
        : SERVICE_TABLES_TEST(
              {"enumerate", "measuring_point", "energy_unit", "current_unit", "tension_unit", "charge_unit"},
              seed_rows) {}

    test::HTTP_ANSWER post(const std::string& body) const {
        return request("POST", "/measuring_point", body);
    }

    // Whether the system log holds these messages ("(CLASS):text") in this order.
    ::testing::AssertionResult logged_in_order(const std::vector<std::string>& messages) const {
        // Reads the log once and searches it from front to back. Each search starts after the end
        // of the previous match, so a message that is present but too early counts as missing.
        // Other lines may stand between the expected ones.
        const std::string log = stack().system_log();
        std::size_t from = 0;
        for (const std::string& message : messages) {
            // The message must be followed by the terminal's colour reset and a newline, so it has
            // to end its log line: "count:2" does not match a line that ends in "count:24". Its
            // beginning is not tied to the start of a line.
            const std::size_t at = log.find(message + "\x1b[0m\n", from);
            if (at == std::string::npos)
                return ::testing::AssertionFailure() << "not logged in order: " << message;
            from = at + message.size();
        }
        return ::testing::AssertionSuccess();
    }
};

// An hour counts the mean of its readings in watts, and a day adds up its hours as kilowatt-hours.
// Readings of 1000, 3000 and 2000 W in one hour give 2000 W; with 500 W in the next hour the day
// has 2.5. Hours without readings add nothing, and days without readings are left out.
TEST_F(SeriesRestTest, MonthlySeriesSumsTheHourlyMeansOfEachDayWithTheReadingsOwnDaysAndHours) {
    // Each case has its own readings and expected answer. In the first, the 9000 W reading of
    // index 2 must stay out: it would raise its hour's mean to 5000 W and the day from 24 to 28.
    // In this series the bounds move by adding the offset and readings by taking it away. With
    // -180 the month starts at 21:00:01 on 28 February, and a reading at 21:30 that day becomes
    // 00:30 on 1 March. With the time-zone change, 20:30 on the 9th moves four hours to the 10th,
    // and 20:30 on the 10th moves three and stays there, so the 10th has 2 + 4 = 6.
    const struct {
        const char* label;
        std::string readings;
        std::string date;
        std::string keys;
        std::string offsets;
        std::string answer;
    } cases[] = {
        {"24 hourly readings at 1000 W; a reading of another index left out",
         charge_readings(
             7, 5,
             {{"2019-03-05 00:30:00", 1000}, {"2019-03-05 01:30:00", 1000}, {"2019-03-05 02:30:00", 1000},
              {"2019-03-05 03:30:00", 1000}, {"2019-03-05 04:30:00", 1000}, {"2019-03-05 05:30:00", 1000},
              {"2019-03-05 06:30:00", 1000}, {"2019-03-05 07:30:00", 1000}, {"2019-03-05 08:30:00", 1000},
              {"2019-03-05 09:30:00", 1000}, {"2019-03-05 10:30:00", 1000}, {"2019-03-05 11:30:00", 1000},
              {"2019-03-05 12:30:00", 1000}, {"2019-03-05 13:30:00", 1000}, {"2019-03-05 14:30:00", 1000},
              {"2019-03-05 15:30:00", 1000}, {"2019-03-05 16:30:00", 1000}, {"2019-03-05 17:30:00", 1000},
              {"2019-03-05 18:30:00", 1000}, {"2019-03-05 19:30:00", 1000}, {"2019-03-05 20:30:00", 1000},
              {"2019-03-05 21:30:00", 1000}, {"2019-03-05 22:30:00", 1000}, {"2019-03-05 23:30:00", 1000}}) +
             charge_readings(7, 2, {{"2019-03-05 12:45:00", 9000}}),
         "2019-03-15", "7", no_offsets, "[" + point_answer(7, {{"2019-03-05", "24"}}) + "]"},
        {"hours with several readings: each hour counts its mean once",
         charge_readings(7, 5,
                         {{"2019-03-05 00:10:00", 1000},
                          {"2019-03-05 00:20:00", 3000},
                          {"2019-03-05 00:50:00", 2000},
                          {"2019-03-05 01:30:00", 500}}),
         "2019-03-15", "7", no_offsets, "[" + point_answer(7, {{"2019-03-05", "2.5"}}) + "]"},
        {"an hour and a day without readings: later readings keep their own hour and day",
         charge_readings(7, 5,
                         {{"2019-03-05 00:30:00", 1000},
                          {"2019-03-05 02:15:00", 2000},
                          {"2019-03-05 02:45:00", 4000},
                          {"2019-03-07 10:00:00", 4000},
                          {"2019-03-07 11:00:00", 2000}}),
         "2019-03-15", "7", no_offsets,
         "[" + point_answer(7, {{"2019-03-05", "4"}, {"2019-03-07", "6"}}) + "]"},
        {"a day's first reading belongs to that day",
         charge_readings(7, 5, {{"2019-03-05 23:59:00", 1000}, {"2019-03-06 00:00:00", 3000}}), "2019-03-15",
         "7", no_offsets, "[" + point_answer(7, {{"2019-03-05", "1"}, {"2019-03-06", "3"}}) + "]"},
        {"the last day counts up to its last second",
         charge_readings(7, 5, {{"2019-03-31 00:30:00", 2000}, {"2019-03-31 23:59:59", 1000}}), "2019-03-15",
         "7", no_offsets, "[" + point_answer(7, {{"2019-03-31", "3"}}) + "]"},
        {"a date near the month's end charts that month only",
         charge_readings(7, 5,
                         {{"2019-03-01 00:30:00", 1000},
                          {"2019-03-31 23:30:00", 2000},
                          {"2019-04-01 00:30:00", 5000},
                          {"2019-04-15 10:00:00", 5000}}),
         "2019-03-30", "7", no_offsets,
         "[" + point_answer(7, {{"2019-03-01", "1"}, {"2019-03-31", "2"}}) + "]"},
        {"offsets of the first and last days move the month's bounds; readings move back",
         charge_readings(7, 5,
                         {{"2019-02-28 20:30:00", 9000},
                          {"2019-02-28 21:30:00", 1000},
                          {"2019-03-15 10:00:00", 2000},
                          {"2019-03-31 20:30:00", 3000},
                          {"2019-03-31 21:30:00", 9000}}),
         "2019-03-15", "7",
         R"([{"date_time":"2019-02-28","offset":-180},{"date_time":"2019-03-01","offset":-180},)"
         R"({"date_time":"2019-03-31","offset":-180}])",
         "[" + point_answer(7, {{"2019-03-01", "1"}, {"2019-03-15", "2"}, {"2019-03-31", "3"}}) + "]"},
        {"a date whose offset moves it into the month before charts that month",
         charge_readings(7, 5, {{"2019-02-10 12:00:00", 1500}, {"2019-03-01 12:00:00", 9000}}), "2019-03-01",
         "7", R"([{"date_time":"2019-03-01","offset":180},{"date_time":"2019-01-02","offset":0}])",
         "[" + point_answer(7, {{"2019-02-10", "1.5"}}) + "]"},
        {"a time-zone change inside the month: each reading moves back by its own stored day's offset",
         charge_readings(7, 5,
                         {{"2019-03-09 19:30:00", 1000},
                          {"2019-03-09 20:30:00", 2000},
                          {"2019-03-10 20:30:00", 4000},
                          {"2019-03-10 21:30:00", 8000}}),
         "2019-03-15", "7", time_zone_change,
         "[" + point_answer(7, {{"2019-03-09", "1"}, {"2019-03-10", "6"}, {"2019-03-11", "8"}}) + "]"},
        {"keys 4, 9 and 4: three points in that order, one without readings",
         charge_readings(4, 5, {{"2019-03-02 08:00:00", 1000}, {"2019-03-02 09:00:00", 3000}}), "2019-03-15",
         "[4,9,4]", no_offsets,
         "[" + point_answer(4, {{"2019-03-02", "4"}}) + ",\n" + point_answer(9, {}) + ",\n" +
             point_answer(4, {{"2019-03-02", "4"}}) + "]"},
    };
    // The label names the failing case, since the checks are the same lines for all of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The readings of the case before are removed in the same script, so each answer depends
        // on its own readings alone.
        run_sql("DELETE FROM charge_unit;" + c.readings);
        auto answer = post(monthly_body(c.date, c.keys, c.offsets));
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, c.answer);
    }
    // The series computes its energies for the answer and leaves the table empty.
    EXPECT_EQ(query_rows("SELECT count(*) FROM energy_unit"), "0");
}

TEST_F(SeriesRestTest, MonthlySeriesLogsItsStepsAndItsStatement) {
    // Two hours with one reading each, 1000 and 3000 W, make the single day energy of 4.
    run_sql(charge_readings(7, 5, {{"2019-03-05 00:30:00", 1000}, {"2019-03-05 01:30:00", 3000}}));
    ASSERT_EQ(post(monthly_body("2019-03-15", "7", no_offsets)).body,
              "[" + point_answer(7, {{"2019-03-05", "4"}}) + "]");
    // The order shows how the series works: it settles the month, finds the index "Neutral" by its
    // name, then loads the readings with the key it found (an_index_id = 5) and sums them. The
    // bounds run from the first second after midnight on the 1st to the last second of the 31st.
    // Months and days are written without leading zeros, so these texts are compared exactly as
    // logged.
    EXPECT_TRUE(logged_in_order({
        "(ENERGY_UNIT_DB_SERVICE):items_monthly_energy_for_chart-> loading items for month 3 now ",
        "(ENUMERATE_DB_SERVICE):execute_query------->-SELECT * \nFROM ONLY enumerate\nWHERE \n\tname LIKE "
        "'Neutral'-",
        "(CHARGE_UNIT_DB_SERVICE):execute_query------->-SELECT \n\tcharge_unit.*, \n"
        "\tenumerate_join_an_index.id AS an_index_id, \n\tenumerate_join_an_index.name AS an_index_name, \n"
        "\tmeasuring_point_join.id AS measuring_point_join_id, \n"
        "\tmeasuring_point_join.name AS measuring_point_join_name, \n"
        "\tmeasuring_point_join.comment AS measuring_point_join_comment\n"
        "FROM ONLY charge_unit\n"
        "\tLEFT JOIN enumerate enumerate_join_an_index ON charge_unit.an_index_id = "
        "enumerate_join_an_index.id\n"
        "\tINNER JOIN measuring_point measuring_point_join ON charge_unit.measuring_point_id = "
        "measuring_point_join.id\n"
        "WHERE \n\tmeasuring_point_join.id = 7 AND \n"
        "\tcharge_unit.timestamp BETWEEN '2019-3-1 00:00:01' AND '2019-3-31 23:59:59' AND \n"
        "\tcharge_unit.an_index_id = 5\n"
        "ORDER BY \n\tcharge_unit.timestamp ASC-",
        "(ENERGY_UNIT_DB_SERVICE):items_monthly_energy_for_chart-> items found for charge_units count:2",
        "(ENERGY_UNIT_DB_SERVICE):items_monthly_energy_for_chart-> computing average now",
        "(K_WATT_H):make_from_charge_units_average-> l_total_sum:48",
        "(K_WATT_H):make_from_charge_units_average-> date:2019-3-5 00:30:00 result value:4",
        "(ENERGY_UNIT_DB_SERVICE):items_monthly_energy_for_chart Result count:1",
    }));
}

// Readings of each kind of point 7 around 1 March 2019, stored three hours ahead of the
// caller's time (offset -180): of the index "Neutral" at the two bounds and just outside
// them, and one of "Line 1" inside.
std::string readings_of(const std::string& table, const std::string& value) {
    std::string sql = "INSERT INTO " + table +
                      " (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
                      "(1,'import'," +
                      value + ",'2019-03-01 02:59:59',7,5),(2,'import'," + value +
                      ",'2019-03-01 03:00:00',7,5),(3,'import'," + value +
                      ",'2019-03-01 10:00:00',7,2),(4,'import'," + value +
                      ",'2019-03-02 03:00:00',7,5),(5,'import'," + value + ",'2019-03-02 03:00:01',7,5);";
    return sql;
}

// A reading's value is answered as a JSON string, unlike the day energies, whose value is a
// number.
std::string reading_answer(int id, const std::string& value, const std::string& timestamp) {
    return "{\"id\":" + std::to_string(id) + R"(,"name":"import","value":")" + value + R"(","timestamp":")" +
           timestamp + "\"}";
}

// Lists both days on which the bounds and the readings fall, so that each finds its offset.
const char* const minus_three_hours =
    R"([{"date_time":"2019-03-01","offset":-180},{"date_time":"2019-03-02","offset":-180}])";

// Runs both series for each kind of reading over the same day. The bounds move by taking the
// offset away, so 00:00:00 with -180 becomes 03:00:00 as stored, and the readings move back by
// adding it. This is the reverse of the directions in the monthly series.
TEST_F(SeriesRestTest, IntervalAndAverageSeriesAnswerTheReadingsOfEachKindMovedByTheOffset) {
    const struct {
        const char* kind;
        const char* stored;
        const char* written;
    } kinds[] = {{"charge_unit", "1500", "1500"},
                 {"tension_unit", "230.5", "230.5"},
                 {"current_unit", "12.5", "12.5"}};
    // All three tables are filled before the loop with the same keys but different values, so a
    // series that read the wrong table would show another value.
    run_sql(readings_of("charge_unit", "1500") + readings_of("tension_unit", "230.5") +
            readings_of("current_unit", "12.5"));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The stored time less three hours: 03:00:00 becomes 00:00:00. In the same way 10:00:00
        // becomes 07:00:00 in the next answer.
        const std::string first = reading_answer(2, k.written, "2019-03-01 00:00:00");
        const std::string line_1 = reading_answer(3, k.written, "2019-03-01 07:00:00");
        const std::string last = reading_answer(4, k.written, "2019-03-02 00:00:00");
        // The readings stand under a field named after their kind.
        const std::string point = R"({"id":7,"name":"","comment":"",")" + std::string(k.kind) + "\":[";
        // The kind of argument 5 is loaded; arguments 6 and 7 only name reading types.
        auto interval =
            post(action("items_from_date_time_interval",
                        {quoted("2019-03-01 00:00:00"), quoted("2019-03-02 00:00:00"), quoted("7"),
                         minus_three_hours, quoted(k.kind), quoted("charge_unit"), quoted("charge_unit")}));
        EXPECT_EQ(interval.status, 200) << interval.body;
        EXPECT_EQ(interval.body, "[" + point + first + "," + line_1 + "," + last + "]}]");
        // The kind of argument 7, of the index "Neutral"; argument 3 changes nothing.
        for (const char* minutes : {"15", "60"}) {
            auto average =
                post(action("items_from_date_time_average",
                            {quoted("2019-03-01 00:00:00"), quoted("2019-03-02 00:00:00"), quoted(minutes),
                             quoted("7"), minus_three_hours, quoted("unused"), quoted(k.kind)}));
            EXPECT_EQ(average.status, 200) << average.body;
            EXPECT_EQ(average.body, "[" + point + first + "," + last + "]}]");
        }
    }
    // This is the statement of the average series, as its index condition shows. BETWEEN includes
    // both ends, which is why the readings exactly at 03:00:00 are part of the answers.
    EXPECT_NE(stack().system_log().find("WHERE \n\tmeasuring_point_join.id = 7 AND \n"
                                        "\ttension_unit.timestamp BETWEEN '2019-3-1 03:00:00' AND "
                                        "'2019-3-2 03:00:00' AND \n\ttension_unit.an_index_id = 5\n"
                                        "ORDER BY \n\ttension_unit.timestamp ASC-"),
              std::string::npos);
}

// The offset changes inside the interval, so one offset for the whole series would give wrong
// bounds or times.
TEST_F(SeriesRestTest, IntervalSeriesMovesEachBoundAndReadingByItsOwnDaysOffset) {
    // Stored in UTC. The start moves by the 9th's four hours, the end by the 11th's three.
    run_sql(
        "INSERT INTO charge_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
        "(1,'import',1,'2019-03-09 03:59:59',7,5),(2,'import',2,'2019-03-09 04:00:00',7,5),"
        "(3,'import',3,'2019-03-10 12:00:00',7,5),(4,'import',4,'2019-03-11 02:00:00',7,5),"
        "(5,'import',5,'2019-03-11 02:00:01',7,5);");
    // The start of 00:00 on the 9th becomes 04:00 that day, and the end of 23:00 on the 10th
    // becomes 02:00 on the 11th. Rows 1 and 5 miss these bounds by one second.
    auto answer =
        post(action("items_from_date_time_interval",
                    {quoted("2019-03-09 00:00:00"), quoted("2019-03-10 23:00:00"), quoted("7"),
                     time_zone_change, quoted("charge_unit"), quoted("charge_unit"), quoted("charge_unit")}));
    EXPECT_EQ(answer.status, 200) << answer.body;
    // Reading 2 goes back four hours, from 04:00 to 00:00; with the later offset of three it would
    // show 01:00. Reading 3 goes back three hours, from 12:00 to 09:00, and reading 4 from 02:00
    // on the 11th to 23:00 on the day before.
    EXPECT_EQ(answer.body, R"([{"id":7,"name":"","comment":"","charge_unit":[)" +
                               reading_answer(2, "2", "2019-03-09 00:00:00") + "," +
                               reading_answer(3, "3", "2019-03-10 09:00:00") + "," +
                               reading_answer(4, "4", "2019-03-10 23:00:00") + "]}]");
}

TEST_F(SeriesRestTest, IntervalSeriesOfAPointWithoutReadingsOrAtOneInstant) {
    run_sql(readings_of("charge_unit", "1500"));
    // Varies just the bounds and the point. It returns the body without the status, because the
    // exact text already tells a good answer from a failure.
    const auto interval = [&](const std::string& start, const std::string& end, const std::string& key) {
        return post(action("items_from_date_time_interval",
                           {quoted(start), quoted(end), quoted(key), minus_three_hours, quoted("charge_unit"),
                            quoted("charge_unit"), quoted("charge_unit")}))
            .body;
    };
    // Point 9 exists but has no readings, so its object comes without the "charge_unit" field.
    EXPECT_EQ(interval("2019-03-01 00:00:00", "2019-03-02 00:00:00", "9"),
              R"([{"id":9,"name":"","comment":""}])");
    // Equal bounds are allowed. Both become 03:00:00 as stored, and the inclusive comparison then
    // finds the one reading at that second.
    EXPECT_EQ(interval("2019-03-01 00:00:00", "2019-03-01 00:00:00", "7"),
              R"([{"id":7,"name":"","comment":"","charge_unit":[)" +
                  reading_answer(2, "1500", "2019-03-01 00:00:00") + "]}]");
}

// Sends arguments that break one rule at a time and expects the name of the broken rule in the
// answer. Afterwards it checks that the stored readings are untouched and that a valid request
// still succeeds.
TEST_F(SeriesRestTest, ArgumentErrorsEndTheRequestAndTheServiceGoesOn) {
    const std::string interval_start = quoted("2019-03-01 00:00:00");
    const std::string interval_end = quoted("2019-03-02 00:00:00");
    // Takes the list whole, so that a case can also pass too few arguments.
    const auto interval = [&](std::vector<std::string> arguments) {
        return action("items_from_date_time_interval", arguments);
    };
    const auto average = [&](std::vector<std::string> arguments) {
        return action("items_from_date_time_average", arguments);
    };
    const std::string charge = quoted("charge_unit");
    const std::string precondition = "Precondition";
    const std::string check = "Check instruction";
    // Most cases change one argument of a list that would otherwise work, so the named rule shows
    // which argument was judged. The key 4294967303 is 2^32 + 7: cut to 32 bits it would become
    // the existing point 7, so it must be refused and not wrapped. Key -1 fails as a key, while 0
    // passes that rule and fails a later one. An offset list with a single entry is refused too,
    // as is an offset of 1501 or one written as a string. Type names are case-sensitive:
    // "CHARGE_UNIT" is not accepted for "charge_unit".
    const struct {
        std::string body;
        std::string violation;
    } cases[] = {
        // The monthly energy series.
        {R"({"action":{"feature":"items_monthly_energy"}})", violated(precondition, "invalid_arguments")},
        {action("items_monthly_energy", {quoted("2019-03-15"), quoted("7")}),
         violated(precondition, "invalid_arguments")},
        {monthly_body("2019-03-15", "", no_offsets), violated(precondition, "second_argument_is_string")},
        {action("items_monthly_energy", {quoted("2019-03-15"), quoted("7"), quoted("")}),
         violated(precondition, "third_argument_is_not_empty")},
        {monthly_body("2019-03-15", "7", quoted("not json")), violated(check, "not_happening")},
        {monthly_body("2019-03-15", "7", R"([{"date_time":"2019-03-01","offset":0}])"),
         violated("Postcondition", "valid_result")},
        {monthly_body("2019-03-15", "7",
                      R"([{"date_time":"2019-03-01","offset":"60"},{"date_time":"2019-03-02","offset":0}])"),
         violated(check, "not_happening")},
        {monthly_body("2019-03-15", "7",
                      R"([{"date_time":"2019-03-01","offset":1501},{"date_time":"2019-03-02","offset":0}])"),
         violated("Class invariant", "valid_offset")},
        {monthly_body("15/03/2019", "7", no_offsets), violated(precondition, "date_valid")},
        {monthly_body("2019-03-15", "seven", no_offsets), violated(precondition, "is_integer_64")},
        {monthly_body("2019-03-15", "7; DELETE FROM charge_unit", no_offsets),
         violated(precondition, "is_integer_64")},
        {monthly_body("2019-03-15", "[7,x]", no_offsets), violated(precondition, "is_integer_64")},
        {monthly_body("2019-03-15", "-1", no_offsets), violated(precondition, "valid_primary_key")},
        {monthly_body("2019-03-15", "0", no_offsets),
         violated(precondition, "a_relationship_entity.primary_key > 0")},
        // The interval series.
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, charge, charge}),
         violated(precondition, "valid_arguments")},
        {interval({interval_start, interval_end, quoted("0"), minus_three_hours, charge, charge, charge}),
         violated(precondition, "third_argument_is_integer")},
        {interval({interval_start, interval_end, quoted("[7]"), minus_three_hours, charge, charge, charge}),
         violated(precondition, "third_argument_is_integer")},
        {interval(
             {interval_start, interval_end, quoted("4294967303"), minus_three_hours, charge, charge, charge}),
         violated(precondition, "third_argument_is_integer")},
        {interval({interval_start, interval_end, quoted("7"), quoted(""), charge, charge, charge}),
         violated(precondition, "fourth_argument_is_not_empty")},
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, charge, charge,
                   quoted("energy_unit")}),
         violated(precondition, "seventh_argument_is_not_void_and_valid")},
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, charge, charge,
                   quoted("CHARGE_UNIT")}),
         violated(precondition, "seventh_argument_is_not_void_and_valid")},
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, charge,
                   quoted("energy_unit"), charge}),
         violated(check, "not_happening")},
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, charge, quoted(""), charge}),
         violated(precondition, "valid_param")},
        {interval({interval_start, interval_end, quoted("7"), minus_three_hours, quoted("energy_unit"),
                   charge, charge}),
         violated(check, "not_happening")},
        {interval({interval_end, interval_start, quoted("7"), minus_three_hours, charge, charge, charge}),
         violated(precondition, "a_start_date_time.is_less_equal (an_end_date_time)")},
        {interval(
             {quoted("2019-03-01"), interval_end, quoted("7"), minus_three_hours, charge, charge, charge}),
         violated(precondition, "date_time_valid")},
        // The average series.
        {average({interval_start, interval_end, quoted("15"), quoted("7"), minus_three_hours, charge, charge,
                  charge}),
         violated(precondition, "invalid_arguments")},
        {average({interval_start, interval_end, quoted("0"), quoted("7"), minus_three_hours, charge, charge}),
         violated(precondition, "third_argument_is_integer_minutes")},
        {average(
             {interval_start, interval_end, quoted("15"), quoted("[7]"), minus_three_hours, charge, charge}),
         violated(precondition, "forth_argument_is_integer_fk")},
        {average({interval_start, interval_end, quoted("15"), quoted("7"), minus_three_hours, charge,
                  quoted("tension")}),
         violated(precondition, "seventh_argument_is_not_void_and_valid")},
    };
    // Five stored readings give the count below something to compare with.
    run_sql(readings_of("charge_unit", "1500"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto answer = post(c.body);
        EXPECT_EQ(answer.status, 500);
        // The rule's text is searched anywhere in the body, because other text may surround it.
        EXPECT_NE(answer.body.find(c.violation), std::string::npos) << answer.body;
    }
    // None of the refused requests changed the readings, including the one whose keys argument
    // held a DELETE statement: it failed to read as an integer.
    EXPECT_EQ(query_rows("SELECT count(*) FROM charge_unit"), "5");
    // Uses arguments that the cases above vary, so its success also shows that each refusal came
    // from the changed argument.
    EXPECT_EQ(post(monthly_body("2019-03-15", "7", no_offsets)).status, 200);
}

}  // namespace
}  // namespace ewf
