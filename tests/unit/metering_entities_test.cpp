// Measuring points, the four reading kinds and charge templates: columns, exported fields,
// relationships, defaults, JSON in and out, and the insert rules.
#include <gtest/gtest.h>

#include "metering/charge_template.hpp"
#include "metering/charge_unit.hpp"
#include "metering/current_unit.hpp"
#include "metering/energy_unit.hpp"
#include "metering/measuring_point.hpp"
#include "metering/tension_unit.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/enumerate.hpp"
#include "support/contract_expect.hpp"
#include "support/entity_shape.hpp"

namespace ewf {
namespace {

using names = std::vector<std::string>;
using k = field_kind;
using test::column_kinds;
using test::column_names;
using test::expect_links;
using test::violated_tag;

// A fixed instant, so that expected JSON can spell out its timestamp.
const DATE_TIME half_past_one(2019, 3, 1, 1, 30, 0);

TEST(MeteringEntitiesTest, NewEntitiesColumnsExportedFieldsAndJson) {
    const struct {
        // Held through the common entity reference so that different entity types fit in one
        // table.
        ENTITY_REF entity;
        const char* table;
        names columns;
        std::vector<field_kind> kinds;
        const char* json;
    } cases[] = {
        {make_entity<MEASURING_POINT>(),
         "measuring_point",
         {"id", "name", "comment"},
         {k::integer_64, k::text, k::text},
         R"({"id":0,"name":"","comment":""})"},
        {make_entity<CHARGE_TEMPLATE>(),
         "charge_template",
         {"id", "name", "charge_max"},
         {k::integer_64, k::text, k::watt},
         R"({"id":0,"name":"","charge_max":"0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.entity->table_name(), c.table);
        EXPECT_EQ(column_names(*c.entity), c.columns);
        EXPECT_EQ(column_kinds(*c.entity), c.kinds);
        // Every column is exported to joins, in mapping order.
        EXPECT_EQ(dynamic_cast<const API_EXPORTABLE_ENTITY&>(*c.entity).api_exported_fields(), c.columns);
        // No link is set yet, so the text holds the columns only. The id is a bare number, while
        // the watt value is written as quoted text.
        EXPECT_EQ(c.entity->to_json_string(), c.json);
        EXPECT_FALSE(c.entity->has_error());
        EXPECT_FALSE(c.entity->exists_in_db());
        EXPECT_TRUE(c.entity->invalid_field_names_for_setter().empty());
        EXPECT_TRUE(c.entity->valid_for_insert());
    }
}

TEST(MeteringEntitiesTest, RelationshipsInRegistrationOrder) {
    auto point = make_entity<MEASURING_POINT>();
    // Each row gives the link object, its kind, the entity type on the other side, whether the
    // link is declared required, its own name if it has one, and the id field that carries it. The
    // ONE_TO_MANY rows name measuring_point_id, the same field the charge unit's link back to its
    // measuring point names below, so both sides must be changed together.
    expect_links(*point, {{&point->consumption_sector_relationship(), "MANY_TO_ONE",
                           &CONSUMPTION_SECTOR::descriptor(), true, "", "consumption_sector_id"},
                          {&point->charge_unit_relationship(), "ONE_TO_MANY", &CHARGE_UNIT::descriptor(),
                           false, "", "measuring_point_id"},
                          {&point->tension_unit_relationship(), "ONE_TO_MANY", &TENSION_UNIT::descriptor(),
                           false, "", "measuring_point_id"},
                          {&point->current_unit_relationship(), "ONE_TO_MANY", &CURRENT_UNIT::descriptor(),
                           false, "", "measuring_point_id"},
                          {&point->energy_unit_relationship(), "ONE_TO_MANY", &ENERGY_UNIT::descriptor(),
                           false, "", "measuring_point_id"},
                          {&point->type_relationship(), "IDENTIFIABLE_MANY_TO_ONE", &ENUMERATE::descriptor(),
                           false, "type", "a_type_id"}});
    // The lookup goes by the type of the other entity, "enumerate", and not by the link's own
    // name, "type".
    EXPECT_EQ(point->relationship_where_secondary_is_type("enumerate"), &point->type_relationship());

    auto charge = make_entity<CHARGE_UNIT>();
    expect_links(*charge, {{&charge->measuring_point_relationship(), "MANY_TO_ONE",
                            &MEASURING_POINT::descriptor(), false, "", "measuring_point_id"},
                           {&charge->an_index_relationship(), "IDENTIFIABLE_MANY_TO_ONE",
                            &ENUMERATE::descriptor(), false, "an_index", "an_index_id"},
                           {&charge->charge_template_relationship(), "MANY_TO_ONE_JOIN",
                            &CHARGE_TEMPLATE::descriptor(), false, "", "charge_template_id"}});
    auto profile = make_entity<CHARGE_TEMPLATE>();
    expect_links(*profile, {{&profile->charge_unit_relationship(), "ONE_TO_MANY_JOIN",
                             &CHARGE_UNIT::descriptor(), false, "", "charge_template_id"}});
    // Both sides name one join table: the template's by default, the reading's explicitly.
    EXPECT_EQ(profile->charge_unit_relationship().join_table_name(), "charge_template_charge_unit");
    EXPECT_EQ(charge->charge_template_relationship().join_table_name(), "charge_template_charge_unit");
}

// A measuring point can be inserted while its own key is still 0 and each link that is set leads
// to an entity with a key. So key 0 with sector 1 and type 20 passes, sector 0 or type 0 fails,
// and key 4 fails although both its links are good.
TEST(MeteringEntitiesTest, MeasuringPointInsertRule) {
    const struct {
        std::int64_t key;
        std::int64_t sector;  // -1: none
        std::int64_t type;    // -1: none
        bool insert;
    } cases[] = {
        {0, -1, -1, true},  // the sector link is declared required, but only recorded
        {0, 1, 20, true},  {0, 0, -1, false}, {0, -1, 0, false}, {0, 1, 0, false}, {4, 1, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.sector) + "/" + std::to_string(c.type));
        auto point = make_entity_with_key<MEASURING_POINT>(c.key);
        // -1 leaves the link unset, whereas 0 sets it to an entity without a key. The two must
        // stay distinct, because an unset link is accepted and a link to an entity without a key
        // is not.
        if (c.sector >= 0)
            point->consumption_sector_relationship().set_secondary(
                make_entity_with_key<CONSUMPTION_SECTOR>(c.sector));
        if (c.type >= 0) point->type_relationship().set_secondary(make_entity_with_key<ENUMERATE>(c.type));
        EXPECT_EQ(point->valid_for_insert(), c.insert);
    }
}

TEST(MeteringEntitiesTest, MeasuringPointAndChargeTemplateFromJson) {
    // The bare 7 under "charge_unit" is not an object, so it is passed over without an error and
    // is absent from the output below. An object in the same place is refused.
    auto point = make_entity_from_json<MEASURING_POINT>(
        R"({"name":"Pump","comment":"Roof","consumption_sector":{"id":1},"type":{"id":20},"charge_unit":7})");
    ASSERT_FALSE(point->has_error());
    // Only the ids of the linked entities came with the body, so their names are written with the
    // empty default: {"id":1} comes back as {"id":1,"name":""}.
    EXPECT_EQ(point->to_json_string(),
              R"({"id":0,"name":"Pump","comment":"Roof","consumption_sector":{"id":1,"name":""},)"
              R"("type":{"id":20,"name":""}})");
    EXPECT_TRUE(point->valid_for_insert());
    // A to-many link cannot be read from a body.
    EXPECT_EQ(violated_tag([] { make_entity_from_json<MEASURING_POINT>(R"({"charge_unit":{"id":3}})"); }),
              "not_implemented");

    auto profile = make_entity_from_json<CHARGE_TEMPLATE>(R"({"name":"Night","charge_max":"1200"})");
    EXPECT_EQ(profile->charge_max().to_integer_64(), 1200);
    EXPECT_FALSE(profile->has_charge_units());
    // Extending the link in memory is enough for has_charge_units() to change; nothing is stored
    // in between.
    profile->charge_unit_relationship().extend(make_from_date_time<CHARGE_UNIT>(half_past_one));
    EXPECT_TRUE(profile->has_charge_units());
    // Written once: an entity's relationships are written at the top level of an answer only.
    EXPECT_EQ(profile->to_json_string(),
              R"({"id":0,"name":"Night","charge_max":"1200","charge_unit":[{"id":0,"name":"","value":"0",)"
              R"("timestamp":"2019-03-01 01:30:00"}]})");
    // The tag is compared, not just the fact of a failure, so a refusal for some other reason
    // would not pass.
    EXPECT_EQ(violated_tag([] { make_entity_from_json<CHARGE_TEMPLATE>(R"({"charge_max":-5})"); }),
              "valid_value (v)");
}

// What the tables below need to know of each reading kind.
struct READING_KIND {
    const char* table;
    field_kind value_kind;
    // Holds JSON source text, quotes included: "\"0\"" stands for a quoted zero and "0" for a bare
    // one.
    const char* zero;     // the JSON of value 0
    const char* given;    // a value in a body
    // Differs from the given text where a kind accepts a bare number but answers with a quoted
    // one, as 231.25 does for volts.
    const char* written;  // that value as the answer writes it
};

// The general template is left empty, with null text pointers. A type added to ReadingKinds still
// compiles without a specialisation, but its tests would then work with those null pointers, so
// add both together.
template <typename Reading>
constexpr READING_KIND reading_kind{};
// Of the four kinds, energy is the one whose value is written as a bare number.
template <>
constexpr READING_KIND reading_kind<ENERGY_UNIT>{"energy_unit", k::k_watt_h, "0", "7.25", "7.25"};
// Takes its value as quoted text, so that form of input is covered as well as bare numbers.
template <>
constexpr READING_KIND reading_kind<CURRENT_UNIT>{"current_unit", k::ampere, "\"0\"", "\"12.25\"",
                                                  "\"12.25\""};
template <>
constexpr READING_KIND reading_kind<TENSION_UNIT>{"tension_unit", k::volt, "\"0\"", "231.25", "\"231.25\""};
template <>
constexpr READING_KIND reading_kind<CHARGE_UNIT>{"charge_unit", k::watt, "\"0\"", "1500", "\"1500\""};

// Gives each typed test the row for its reading type. The base class depends on the type
// parameter, so the tests have to reach the member as TestFixture::kind.
template <typename Reading>
class ReadingTest : public ::testing::Test {
  protected:
    static constexpr const READING_KIND& kind = reading_kind<Reading>;
};

using ReadingKinds = ::testing::Types<ENERGY_UNIT, CURRENT_UNIT, TENSION_UNIT, CHARGE_UNIT>;
// Every TYPED_TEST below runs once for each of the four reading types, so an expectation that
// differs between them belongs in READING_KIND.
TYPED_TEST_SUITE(ReadingTest, ReadingKinds);

TYPED_TEST(ReadingTest, ColumnsExportedFieldsAndJson) {
    auto reading = make_from_date_time<TypeParam>(half_past_one);
    EXPECT_EQ(reading->table_name(), TestFixture::kind.table);
    EXPECT_EQ(reading->class_name_lowercase(), TestFixture::kind.table);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(column_names(*reading), (names{"id", "name", "value", "timestamp"}));
    EXPECT_EQ(column_kinds(*reading),
              (std::vector<field_kind>{k::integer_64, k::text, TestFixture::kind.value_kind, k::date_time}));
    // "an_index" is exported to joins although no column maps it: the reading tables carry it.
    EXPECT_EQ(reading->api_exported_fields(), (names{"id", "name", "value", "timestamp", "an_index"}));
    EXPECT_EQ(reading->to_json_string(), std::string(R"({"id":0,"name":"","value":)") +
                                             TestFixture::kind.zero +
                                             R"(,"timestamp":"2019-03-01 01:30:00"})");
    EXPECT_TRUE(reading->invalid_field_names_for_setter().empty());
}

TYPED_TEST(ReadingTest, ANewReadingIsValidEmptyZeroAndDatedNowByTheUtcClock) {
    // The clock is read before and after the reading is made, and its time must lie between the
    // two, ends included. That holds however slow the run is, and also when all three readings of
    // the clock are equal.
    const DATE_TIME before = DATE_TIME::now_utc();
    auto reading = make_entity<TypeParam>();
    const DATE_TIME after = DATE_TIME::now_utc();
    EXPECT_LE(before, reading->date_time());
    EXPECT_LE(reading->date_time(), after);
    EXPECT_EQ(reading->name(), "");
    // value() may return a reference, so the qualifiers are stripped to get a plain type whose
    // default value can be built and compared.
    EXPECT_EQ(reading->value(), std::remove_cvref_t<decltype(reading->value())>());
    EXPECT_TRUE(reading->is_valid());
    EXPECT_FALSE(reading->has_error());
    EXPECT_TRUE(reading->valid_for_insert());
    EXPECT_EQ(make_from_date_time<TypeParam>(half_past_one)->date_time(), half_past_one);
}

// A reading can be inserted if it is valid, is dated later than 2018-12-12 00:00:00, and each link
// that is set leads to an entity with a key. One second past the limit is enough, even with no
// links. Most failing rows break a single condition, which shows that each one counts by itself.
TYPED_TEST(ReadingTest, InsertRule) {
    const struct {
        DATE_TIME at;
        bool valid;
        std::int64_t point;  // -1: no measuring point
        std::int64_t index;  // -1: no index
        bool insert;
    } cases[] = {
        {DATE_TIME(2018, 12, 12, 0, 0, 0), true, -1, -1, false},  // the instant itself is excluded
        {DATE_TIME(2018, 12, 12, 0, 0, 1), true, -1, -1, true},
        {DATE_TIME(2018, 12, 11, 23, 59, 59), true, 3, 5, false},
        {DATE_TIME(2019, 3, 1, 0, 15, 0), false, 3, 5, false},  // a row that did not read, whatever its date
        {DATE_TIME(2019, 3, 1, 0, 15, 0), true, 3, 5, true},
        {DATE_TIME(2019, 3, 1, 0, 15, 0), true, 0, 5, false},  // its measuring point is not stored
        {DATE_TIME(2019, 3, 1, 0, 15, 0), true, 3, 0, false},  // its index is not stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.to_epoch_seconds()) + " " + std::to_string(c.valid) + " " +
                     std::to_string(c.point) + "/" + std::to_string(c.index));
        auto reading = make_from_date_time<TypeParam>(c.at);
        // Stands in for a row that could not be read; its date and links are good, so validity
        // alone decides.
        if (!c.valid) reading->invalidate();
        // As for measuring points, -1 means no link at all and 0 means a link to an entity without
        // a key.
        if (c.point >= 0)
            reading->measuring_point_relationship().set_secondary(
                make_entity_with_key<MEASURING_POINT>(c.point));
        if (c.index >= 0) reading->set_an_index(make_entity_with_key<ENUMERATE>(c.index));
        EXPECT_EQ(reading->valid_for_insert(), c.insert);
        // Update is refused in every row, including those where insert is allowed.
        EXPECT_FALSE(reading->valid_for_update());
    }
}

// The offset is a signed number of minutes added to the instant, with carry into day, month and
// year. Minus 180 takes 01:30 on 1 March back to 22:30 on 28 February, 90 crosses into 2020, and
// 120 lands on 29 February because 2020 is a leap year.
TYPED_TEST(ReadingTest, TimeZoneOffsetMovesTheInstantInPlace) {
    const struct {
        DATE_TIME at;
        std::int32_t minutes;
        DATE_TIME moved;
    } cases[] = {
        {DATE_TIME(2019, 3, 1, 1, 30, 0), -180, DATE_TIME(2019, 2, 28, 22, 30, 0)},
        {DATE_TIME(2019, 12, 31, 23, 0, 0), 90, DATE_TIME(2020, 1, 1, 0, 30, 0)},
        {DATE_TIME(2020, 2, 28, 23, 0, 0), 120, DATE_TIME(2020, 2, 29, 1, 0, 0)},
        {DATE_TIME(2019, 3, 1, 1, 30, 0), 0, DATE_TIME(2019, 3, 1, 1, 30, 0)},
    };
    for (const auto& c : cases) {
        auto reading = make_from_date_time<TypeParam>(c.at);
        reading->set_time_zone_offset(c.minutes);
        EXPECT_EQ(reading->date_time(), c.moved) << c.minutes;
    }
}

TYPED_TEST(ReadingTest, FromJsonWithItsLinksAndNeverANegativeValue) {
    // The value is spliced in as JSON source text, so each kind gets the form its row names,
    // quoted or bare.
    auto reading = make_entity_from_json<TypeParam>(
        std::string(R"({"name":"manual","value":)") + TestFixture::kind.given +
        R"(,"timestamp":"2019-03-02 10:00:00","measuring_point":{"id":3},"an_index":{"id":5}})");
    ASSERT_FALSE(reading->has_error());
    // Links follow the columns in the answer, the measuring point before the index, with defaults
    // for all that the body did not give.
    EXPECT_EQ(reading->to_json_string(), std::string(R"({"id":0,"name":"manual","value":)") +
                                             TestFixture::kind.written +
                                             R"(,"timestamp":"2019-03-02 10:00:00",)"
                                             R"("measuring_point":{"id":3,"name":"","comment":""},)"
                                             R"("an_index":{"id":5,"name":""}})");
    // Passes because the date lies after the limit and both links carry ids, 3 and 5.
    EXPECT_TRUE(reading->valid_for_insert());
    // A bare -1 is refused for all four kinds, also for current, whose accepted value above is
    // quoted text.
    EXPECT_EQ(violated_tag([] { make_entity_from_json<TypeParam>(R"({"value":-1})"); }), "valid_value (v)");
}

}  // namespace
}  // namespace ewf
