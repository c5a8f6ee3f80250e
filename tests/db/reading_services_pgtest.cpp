// The reading services on the real database: the readings of a measuring point or a charge
// template between two instants, the charge service's field-subset rows, and the look-up of a
// reading service by its type's name.
#include <gtest/gtest.h>

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
#include "metering/charge_template.hpp"
#include "metering/charge_unit_db_service.hpp"
#include "metering/current_unit_db_service.hpp"
#include "metering/measuring_point.hpp"
#include "metering/tension_unit_db_service.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "reference/enumerate.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// The tables that are laid out for each test, covering those that the seed fills and the reading
// queries join. current_unit is absent because its service is only looked up here and loads
// nothing.
const std::vector<std::string> tables = {"enumerate",    "measuring_point", "charge_unit",
                                         "tension_unit", "charge_template", "charge_template_charge_unit"};

// Charge readings of point 7 stored out of time order, one of them at each bound of
// 1 March 2019 01:00 to 02:00; reading 5 is of another point, 6 belongs to template 3.
const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (1,'Reading index',NULL),(2,'Line 1',1),"
    "(5,'Neutral',1);"
    "INSERT INTO measuring_point (id, name, comment) VALUES (7,'Main board','Ground floor'),(8,'Chiller','');"
    "INSERT INTO charge_unit (id, name, value, \"timestamp\", measuring_point_id, an_index_id) VALUES "
    "(1,'late',400,'2019-03-01 02:00:00',7,5),(2,'early',100,'2019-03-01 01:00:00',7,5),"
    "(3,'middle',300,'2019-03-01 01:30:00',7,2),(4,'after',900,'2019-03-01 02:00:01',7,5),"
    "(5,'other point',500,'2019-03-01 01:30:00',8,5),(6,'template',600,'2019-03-01 01:15:00',NULL,5);"
    "INSERT INTO charge_template (id, name, charge_max) VALUES (3,'Office day',2000);"
    "INSERT INTO charge_template_charge_unit (charge_template_id, charge_unit_id) VALUES (3,6);"
    "ALTER SEQUENCE charge_unit_id_seq RESTART WITH 100;";

// The interval most tests ask for. Reading 2 lies exactly on the start and reading 1 on the end,
// while reading 4 is one second too late.
const DATE_TIME start(2019, 3, 1, 1, 0, 0);
const DATE_TIME end(2019, 3, 1, 2, 0, 0);

// Gives each test newly laid tables with the seed rows and a registry holding the services. Tests
// reach the services through charges or service_of and change their state freely, because the
// registry is built anew for the next test.
class ReadingServicesTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        lay_out(seed_rows);
        registry_ = std::make_unique<TEST_REGISTRY>(connection(), service_entity_types());
    }
    void TearDown() override {
        // The registry goes first, so that its services are gone before the tables under them are
        // laid out again.
        registry_.reset();
        // No rows are passed, which leaves the tables laid out but empty.
        lay_out("");
    }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    // Sends the table definitions and the rows as one string of several statements. It runs at
    // both ends of a test, so the definitions have to cope with tables that already exist.
    static void lay_out(const std::string& rows) {
        SQL_PROBE(connection()).update(schema_tables_ddl(tables) + rows);
    }

    // The cast to a reference throws std::bad_cast if the registry answers with a service of
    // another class. The result is meant for use within the test, before TearDown resets the
    // registry.
    template <typename Service>
    Service& service_of(const ENTITY_TYPE& type) const {
        return dynamic_cast<Service&>(registry_->service_of(type));
    }
    // The tests call this again and again and rely on getting the same object: a field list or
    // mode set through one call governs the load made through the next.
    CHARGE_UNIT_DB_SERVICE& charges() const {
        return service_of<CHARGE_UNIT_DB_SERVICE>(CHARGE_UNIT::descriptor());
    }

    // The key needs no stored row behind it, and even 0 is accepted here, which the test of
    // refused calls makes use of.
    static MEASURING_POINT_REF point(std::int64_t key) { return make_entity_with_key<MEASURING_POINT>(key); }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // selection. A reading that is not a CHARGE_UNIT makes the cast throw.
    static std::vector<std::string> names(const ENTITY_LIST& readings) {
        std::vector<std::string> result;
        for (const ENTITY_REF& reading : readings)
            result.push_back(dynamic_cast<CHARGE_UNIT&>(*reading).name());
        return result;
    }

    // Held by pointer so that it can be built after the tables exist and destroyed before they are
    // replaced.
    std::unique_ptr<TEST_REGISTRY> registry_;
};

TEST_F(ReadingServicesTest, ReadingsOfAPointBetweenTwoInstantsComeOldestFirstBoundsIncluded) {
    // Without the related entities, at one instant, and with an extra criterion.
    EXPECT_EQ(names(*charges().items_from_date_time_interval(end, end, *point(7), nullptr, false)),
              std::vector<std::string>{"late"});
    // Of the three readings in the interval, early and late have index 5 and middle has index 2,
    // so the extra criterion removes middle.
    auto neutral = FIELD_CONSTRAINT::make("charge_unit", "an_index_id", " = ", FIELD_VALUE(std::int64_t{5}));
    // This refers to the service's own list, so it has to be examined before the next load below
    // refills it.
    const auto& narrowed = *charges().items_from_date_time_interval(start, end, *point(7), neutral, false);
    EXPECT_EQ(names(narrowed), (std::vector<std::string>{"early", "late"}));
    // The stored row does have index 5; the entity is missing only because the call asked for no
    // related entities.
    EXPECT_EQ(dynamic_cast<CHARGE_UNIT&>(*narrowed.front()).an_index_relationship().secondary(), nullptr);

    // With them: each reading's index and measuring point from the joined columns of its row.
    const auto& readings = *charges().items_from_date_time_interval(start, end, *point(7), nullptr, true);
    // The ids in this order are 2, 3, 1, so the sorting is by time and not by key. Reading 5
    // belongs to point 8 and reading 6 has no point.
    EXPECT_EQ(names(readings), (std::vector<std::string>{"early", "middle", "late"}));
    auto& first = dynamic_cast<CHARGE_UNIT&>(*readings.front());
    // Stops the test before the null pointer would be dereferenced in the next check.
    ASSERT_NE(first.an_index_relationship().secondary(), nullptr);
    EXPECT_EQ(dynamic_cast<ENUMERATE&>(*first.an_index_relationship().secondary()).name(), "Neutral");
    ASSERT_NE(first.measuring_point_relationship().secondary(), nullptr);
    EXPECT_EQ(dynamic_cast<MEASURING_POINT&>(*first.measuring_point_relationship().secondary()).name(),
              "Main board");
}

TEST_F(ReadingServicesTest, TheAnswerIsTheServicesItemsListWhichTheNextLoadRefills) {
    const std::shared_ptr<ENTITY_LIST>& first =
        charges().items_from_date_time_interval(start, end, *point(7), nullptr, true);
    // The raw address is kept to show that the second load fills the same list object instead of
    // making a new one.
    const ENTITY_LIST* list = first.get();
    charges().items_from_date_time_interval(start, end, *point(8), nullptr, true);
    EXPECT_EQ(list, &charges().items());
    // Read through the pointer taken before the second load: the readings of point 7 have been
    // replaced by the single one of point 8. A caller who needs an earlier answer has to copy it
    // before loading again.
    EXPECT_EQ(names(*list), std::vector<std::string>{"other point"});
}

TEST_F(ReadingServicesTest, ReadingsOfAChargeTemplateGoThroughTheJoinTable) {
    // Reading 6 has no measuring point and is tied to template 3 only by a row of the join table.
    // Its time, 01:15, lies within the interval.
    const auto& readings = *charges().items_from_date_time_interval(
        start, end, *make_entity_with_key<CHARGE_TEMPLATE>(3), nullptr, true);
    EXPECT_EQ(names(readings), std::vector<std::string>{"template"});
    // Compares the whole text, tabs and line breaks included, so a change in how the query is
    // built shows up here even when the rows stay the same. The LEFT JOIN keeps readings without
    // an index, while the INNER JOINs drop those without a template. Month and day are written
    // without a leading zero, but the time has one.
    EXPECT_EQ(charges().last_query(),
              "SELECT \n\tcharge_unit.*, \n\tenumerate_join_an_index.id AS an_index_id, \n"
              "\tenumerate_join_an_index.name AS an_index_name, \n"
              "\tcharge_template_join.id AS charge_template_join_id, \n"
              "\tcharge_template_join.name AS charge_template_join_name, \n"
              "\tcharge_template_join.charge_max AS charge_template_join_charge_max\n"
              "FROM ONLY charge_unit\n"
              "\tLEFT JOIN enumerate enumerate_join_an_index ON charge_unit.an_index_id = "
              "enumerate_join_an_index.id\n"
              "\tINNER JOIN charge_template_charge_unit ON charge_unit.id = "
              "charge_template_charge_unit.charge_unit_id\n"
              "\tINNER JOIN charge_template charge_template_join ON "
              "charge_template_charge_unit.charge_template_id = "
              "charge_template_join.id\n"
              "WHERE \n\tcharge_template_join.id = 3 AND \n"
              "\tcharge_unit.timestamp BETWEEN '2019-3-1 01:00:00' AND '2019-3-1 02:00:00'\n"
              "ORDER BY \n\tcharge_unit.timestamp ASC");
}

TEST_F(ReadingServicesTest, ReadingQueriesRefuseWhatTheyCannotAnswer) {
    auto& tensions = service_of<TENSION_UNIT_DB_SERVICE>(TENSION_UNIT::descriptor());
    // Each call is expected to break one contract, and tag is the label of that contract. The
    // first case swaps the bounds and the second passes key 0. The last two have a valid interval
    // and a positive key, so only the type of the related entity can be the reason.
    const struct {
        const char* label;
        std::function<void()> call;
        const char* tag;
    } cases[] = {
        {"start after end",
         [&] { charges().items_from_date_time_interval(end, start, *point(7), nullptr, true); },
         "a_start_date_time.is_less_equal (an_end_date_time)"},
        {"key 0", [&] { charges().items_from_date_time_interval(start, end, *point(0), nullptr, true); },
         "a_relationship_entity.primary_key > 0"},
        {"a template asked of the tension readings",
         [&] {
             // The charge service answers this same template and interval, so the refusal comes
             // from the tension service having no such query.
             tensions.items_from_date_time_interval(start, end, *make_entity_with_key<CHARGE_TEMPLATE>(3),
                                                    nullptr, true);
         },
         "implement_me"},
        {"an entity of another type",
         [&] {
             // Row 5 exists in enumerate, which leaves the entity's type as the only thing wrong.
             charges().items_from_date_time_interval(start, end, *make_entity_with_key<ENUMERATE>(5), nullptr,
                                                     true);
         },
         "implement_me"},
    };
    for (const auto& c : cases) {
        // Two cases share the tag implement_me, so the label is needed to tell which one failed.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(violated_tag(c.call), c.tag);
    }
}

TEST_F(ReadingServicesTest, FieldSubsetRowsHoldTheListedColumnsOnly) {
    // The accessor hands out the service's own list, so assigning to it sets the columns for later
    // loads. Naming value twice shows that a repeated column does no harm.
    charges().specific_fields_to_load() = {"timestamp", "value", "value"};
    charges().set_execute_loads_specific_fields(true);
    const auto& readings = *charges().items_from_date_time_interval(start, end, *point(7), nullptr, false);
    ASSERT_EQ(readings.size(), 3u);
    auto& first = dynamic_cast<CHARGE_UNIT&>(*readings.front());
    EXPECT_EQ(first.date_time(), start);
    EXPECT_EQ(first.value().to_integer_64(), 100);
    // The row has id 2 and the name 'early', but neither column was listed, so both fields keep
    // their defaults. A reading loaded this way cannot be identified by its key.
    EXPECT_EQ(first.primary_key(), 0);
    EXPECT_EQ(first.name(), "");
    EXPECT_EQ(first.an_index_relationship().secondary(), nullptr);
    EXPECT_EQ(first.measuring_point_relationship().secondary(), nullptr);
    // Declared when asked for; the index relationship asked for above is the one registered.
    ASSERT_EQ(first.relationships().size(), 3u);
    EXPECT_EQ(first.relationships()[1].get(), &first.an_index_relationship());
    // Fields that were not loaded still appear, with their defaults, so this text does not tell a
    // missing name from an empty one.
    EXPECT_EQ(first.to_json_string(),
              R"({"id":0,"name":"","value":"100","timestamp":"2019-03-01 01:00:00"})");
}

TEST_F(ReadingServicesTest, FieldSubsetModeLogsAMissingColumnAndEveryThousandthReading) {
    // generate_series includes both ends, so 0 to 1000 gives 1001 rows. The last is 1000 minutes
    // after midnight, at 16:40 on the same day, and so inside the interval loaded below. The ids
    // come from the sequence, which the seed restarts at 100 to stay clear of its own ids 1 to 6.
    SQL_PROBE(connection())
        .update(
            "INSERT INTO charge_unit (name, value, \"timestamp\", measuring_point_id, an_index_id) "
            "SELECT 'bulk', 1000, timestamp '2019-04-01 00:00:00' + m * interval '1 minute', 7, 5 "
            "FROM generate_series(0, 1000) m");
    // charge_unit has no column watts, while value does exist; the pair shows that a missing
    // column is logged without stopping the load of the other.
    charges().specific_fields_to_load() = {"watts", "value"};
    charges().set_execute_loads_specific_fields(true);
    // Has to exist before the load, since the messages are written while the rows are read.
    LOG_CAPTURE log;
    const auto& readings = *charges().items_from_date_time_interval(
        DATE_TIME(2019, 4, 1), DATE_TIME(2019, 4, 2), *point(7), nullptr, false);
    EXPECT_EQ(readings.size(), 1001u);
    int missing = 0;
    int progress = 0;
    for (const LOG_CAPTURE::line& line : log.lines) {
        if (line.text ==
            "(CHARGE_UNIT_DB_SERVICE):impl_execute_load_specific_fields->requested field:watts not "
            "found into resultset") {
            EXPECT_EQ(line.priority, log_priority::error);
            ++missing;
        }
        // Only the start of the message is compared, because the text after the count is of no
        // interest here.
        if (line.text.starts_with("(CHARGE_UNIT_DB_SERVICE):impl_execute_load_specific_fields->Adding new "
                                  "item to collection (1000):")) {
            EXPECT_EQ(line.priority, log_priority::information);
            ++progress;
        }
    }
    // The missing column is reported once for each row and not once for the load, which makes 1001
    // messages. The progress message appears once, at reading 1000, since the next multiple is not
    // reached.
    EXPECT_EQ(missing, 1001);
    EXPECT_EQ(progress, 1);
    // The listed column is set, the missing one leaves its default.
    EXPECT_EQ(dynamic_cast<CHARGE_UNIT&>(*readings.front()).value().to_integer_64(), 1000);
}

TEST_F(ReadingServicesTest, FieldSubsetModeNeedsColumnsAndStaysOnForLaterLoads) {
    // The mode can be switched on while the list is still empty; the contract is broken only when
    // a load is attempted.
    charges().set_execute_loads_specific_fields(true);
    EXPECT_EQ(
        violated_tag([&] { charges().items_from_date_time_interval(start, end, *point(7), nullptr, false); }),
        "not specific_fields_to_load.is_empty");
    charges().specific_fields_to_load().push_back("name");
    // The mode was not set again after the refused call, and it also governs load_all. There is no
    // interval or point here, so all six seeded readings arrive.
    charges().load_all();
    ASSERT_EQ(charges().items().size(), 6u);
    // Key 0 shows that the subset was used: an ordinary load would have filled in the id.
    EXPECT_EQ(dynamic_cast<CHARGE_UNIT&>(*charges().items().front()).primary_key(), 0);
}

TEST_F(ReadingServicesTest, ReadingServicesAreFoundByTheirTypesName) {
    // Held as the base type to show that the look-up needs no knowledge of which service it starts
    // from.
    const DB_SERVICE& any = charges();
    // Addresses are compared, so the look-up has to return the registered service itself and not
    // an equal one.
    EXPECT_EQ(&any.service_from_entity_name("charge_unit"), &charges());
    EXPECT_EQ(&any.service_from_entity_name("tension_unit"),
              &registry_->service_of(TENSION_UNIT::descriptor()));
    EXPECT_EQ(&any.service_from_entity_name("current_unit"),
              &registry_->service_of(CURRENT_UNIT::descriptor()));
    // Names match by exact case, so CHARGE_UNIT is refused although charge_unit is found.
    // measuring_point is a known entity but not a type of reading. The empty name breaks a
    // different contract from the unknown ones.
    const struct {
        const char* name;
        bool valid;
        const char* tag;
    } names[] = {{"charge_unit", true, ""},
                 {"tension_unit", true, ""},
                 {"current_unit", true, ""},
                 {"CHARGE_UNIT", false, "not_happening"},
                 {"energy_unit", false, "not_happening"},
                 {"measuring_point", false, "not_happening"},
                 {"", false, "valid_param"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        // The check and the look-up have to agree: a name reported as invalid here is the one that
        // breaks a contract when it is looked up below.
        EXPECT_EQ(MEASURE_UNIT_DB_SERVICE::valid_measure_unit_db_service(n.name), n.valid);
        if (!n.valid) {
            EXPECT_EQ(violated_tag([&] { any.service_from_entity_name(n.name); }), n.tag);
        }
    }
}

}  // namespace
}  // namespace ewf
