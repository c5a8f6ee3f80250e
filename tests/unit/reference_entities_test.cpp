// Companies, distribution companies, branches, consumption sectors and electricity rates:
// defaults, columns, relationships, JSON in and out, the branch insert rule and the rate
// invariant.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json_util.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/relationships/identifiable_many_to_one.hpp"
#include "persistence/relationships/one_to_many.hpp"
#include "platform/time/date_time.hpp"
#include "reference/branch.hpp"
#include "reference/company.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/distribution_company.hpp"
#include "reference/electricity_rate.hpp"
#include "reference/enumerate.hpp"
#include "support/contract_expect.hpp"
#include "support/entity_shape.hpp"

namespace ewf {
namespace {

using names = std::vector<std::string>;
using test::column_kinds;
using test::column_names;
using test::expect_links;

// Each row pairs a newly made entity with the table name, columns, column kinds and JSON text it
// must have before anything is set. Distribution company repeats company's columns in full, so a
// column added to company has to be added to both rows.
TEST(ReferenceEntitiesTest, NewEntitiesColumnsAndJson) {
    using k = field_kind;
    const struct {
        ENTITY_REF entity;
        const char* table;
        // Columns and kinds are matched by position, so a new column needs an entry in both lists
        // at the same index.
        names columns;
        std::vector<field_kind> kinds;
        // Compared as one exact string, so key order and spacing count. A link that is not set
        // leaves no key at all: company shows no "billing_city" here, although it has that
        // relationship.
        const char* json;
    } cases[] = {
        {make_entity<COMPANY>(),
         "company",
         {"id", "name", "main_email", "main_phone", "rut", "billing_chapter", "billing_address"},
         {k::integer_64, k::text, k::text, k::text, k::rut, k::text, k::text},
         R"({"id":0,"name":"","main_email":"","main_phone":"","rut":"","billing_chapter":"","billing_address":""})"},
        {make_entity<DISTRIBUTION_COMPANY>(),
         "distribution_company",
         {"id", "name", "main_email", "main_phone", "rut", "billing_chapter", "billing_address"},
         {k::integer_64, k::text, k::text, k::text, k::rut, k::text, k::text},
         R"({"id":0,"name":"","main_email":"","main_phone":"","rut":"","billing_chapter":"","billing_address":""})"},
        {make_entity<BRANCH>(),
         "branch",
         {"id", "name", "discount_factor"},
         {k::integer_64, k::text, k::real_32},
         R"({"id":0,"name":"","discount_factor":0})"},
        {make_entity<CONSUMPTION_SECTOR>(),
         "consumption_sector",
         {"id", "name"},
         {k::integer_64, k::text},
         R"({"id":0,"name":""})"},
    };
    for (const auto& c : cases) {
        // The rows share the same expectation lines, so the table name is what tells which row
        // failed.
        SCOPED_TRACE(c.table);
        // Every column is exported to joins, in mapping order.
        test::expect_new_entity(*c.entity, c.table, c.columns, c.kinds, c.columns);
        EXPECT_EQ(c.entity->to_json_string(), c.json);
    }
}

// The rate takes its dates from the clock while it is being made, so the test brackets the
// creation between two readings instead of expecting one fixed day.
TEST(ReferenceEntitiesTest, NewRateIsDatedTodayByTheUtcClock) {
    const DATE before = DATE_TIME::now_utc().date();
    auto rate = make_entity<ELECTRICITY_RATE>();
    const DATE after = DATE_TIME::now_utc().date();
    // Either day, should the creation straddle midnight.
    EXPECT_TRUE(rate->validity_start_date() == before || rate->validity_start_date() == after);
    // The two dates may come from separate clock readings. If midnight falls between them, the
    // start is the old day and the end the new one, which is then also the day in `after`.
    EXPECT_TRUE(rate->validity_end_date() == rate->validity_start_date() ||
                rate->validity_end_date() == after);
    // The expected text is built with the API's own date export, so this test does not pin the
    // date format itself.
    const std::string day = JSON_UTIL().date_to_api_export(rate->validity_start_date());
    // The expected JSON uses one day for both dates, so it only holds when they agree; across
    // midnight the string comparison is skipped and the checks above stand alone.
    if (rate->validity_end_date() == rate->validity_start_date()) {
        EXPECT_EQ(rate->to_json_string(),
                  R"({"id":0,"energy_rate":0,"main_transmission_rate":0,"public_service_rate":0,)"
                  R"("validity_start_date":")" +
                      day + R"(","validity_end_date":")" + day + R"("})");
    }
    EXPECT_EQ(rate->table_name(), "electricity_rate");
    const names columns{"id",
                        "energy_rate",
                        "main_transmission_rate",
                        "public_service_rate",
                        "validity_start_date",
                        "validity_end_date"};
    EXPECT_EQ(column_names(*rate), columns);
    EXPECT_EQ(column_kinds(*rate),
              (std::vector<field_kind>{field_kind::integer_64, field_kind::real_32, field_kind::real_32,
                                       field_kind::real_32, field_kind::date, field_kind::date}));
    EXPECT_EQ(rate->api_exported_fields(), columns);
}

// Each expected row gives the link, its kind, the descriptor of the entity at the other end, a
// flag, the link's name and the key column. Rows are listed in registration order. The flag does
// not follow from the kind: it is true for the links from branch to company and from sector to
// branch, but false for the rate's MANY_TO_ONE link to its distribution company.
TEST(ReferenceEntitiesTest, RelationshipsInRegistrationOrder) {
    auto company = make_entity<COMPANY>();
    expect_links(*company, {{&company->branches_relationship(), "ONE_TO_MANY", &BRANCH::descriptor(), false,
                             "", "company_id"},
                            {&company->billing_city_relationship(), "IDENTIFIABLE_MANY_TO_ONE",
                             &ENUMERATE::descriptor(), false, "billing_city", "billing_city_id"}});
    // A one-to-many link has a single primary, the entity it belongs to, whereas the many-to-one
    // side further down returns a list of primaries.
    EXPECT_EQ(dynamic_cast<ONE_TO*>(&company->branches_relationship())->primary(), company.get());

    auto branch = make_entity<BRANCH>();
    expect_links(*branch, {{&branch->company_relationship(), "MANY_TO_ONE", &COMPANY::descriptor(), true, "",
                            "company_id"},
                           {&branch->consumption_sectors_relationship(), "ONE_TO_MANY",
                            &CONSUMPTION_SECTOR::descriptor(), false, "", "branch_id"}});
    // A branch registers itself as primary of its own company link as soon as it is made, before
    // any company is set.
    EXPECT_EQ(branch->company_relationship().primaries(), std::vector<DB_ENTITY*>{branch.get()});

    auto sector = make_entity<CONSUMPTION_SECTOR>();
    expect_links(*sector, {{&sector->branch_relationship(), "MANY_TO_ONE", &BRANCH::descriptor(), true, "",
                            "branch_id"},
                           {&sector->measuring_point_relationship(), "ONE_TO_MANY",
                            &MEASURING_POINT::descriptor(), false, "", "consumption_sector_id"}});

    auto rate = make_entity<ELECTRICITY_RATE>();
    // City and electricity type both lead to ENUMERATE, so the descriptor cannot tell them apart;
    // the link name and the key column do.
    expect_links(*rate, {{&rate->city_relationship(), "IDENTIFIABLE_MANY_TO_ONE", &ENUMERATE::descriptor(),
                          false, "city", "city_id"},
                         {&rate->electricity_type_relationship(), "IDENTIFIABLE_MANY_TO_ONE",
                          &ENUMERATE::descriptor(), false, "electricity_type", "electricity_type_id"},
                         {&rate->distribution_company_relationship(), "MANY_TO_ONE",
                          &DISTRIBUTION_COMPANY::descriptor(), false, "", "distribution_company_id"}});
    // Looking up by "enumerate" alone would be ambiguous here, so the link name is passed too and
    // must pick the second link, not the first.
    EXPECT_EQ(rate->relationship_where_secondary_is_type_identifiable("enumerate", "electricity_type"),
              &rate->electricity_type_relationship());
}

TEST(ReferenceEntitiesTest, DistributionCompanyRegistersOnlyItsRates) {
    // Conformance runs one way: a distribution company can stand in for a company, but not the
    // reverse.
    EXPECT_TRUE(DISTRIBUTION_COMPANY::descriptor().conforms_to(COMPANY::descriptor()));
    EXPECT_FALSE(COMPANY::descriptor().conforms_to(DISTRIBUTION_COMPANY::descriptor()));
    auto distributor = make_entity<DISTRIBUTION_COMPANY>();
    expect_links(*distributor, {{&distributor->electricity_rates_relationship(), "ONE_TO_MANY",
                                 &ELECTRICITY_RATE::descriptor(), false, "", "distribution_company_id"}});
    // The inherited fields exist but stay out of the list: no branch, no billing city.
    ONE_TO_MANY& branches = distributor->branches_relationship();
    // A second call must return the same object, or a value set through one call would be lost to
    // the next.
    EXPECT_EQ(&distributor->branches_relationship(), &branches);
    // Called only for its effect: if using the accessor registered the link, the count below would
    // no longer be 1.
    distributor->billing_city_relationship();
    EXPECT_EQ(distributor->relationships().size(), 1u);
    // Lookup by type sees registered links only, so it gives null even though both accessors have
    // just been used.
    EXPECT_EQ(distributor->relationship_where_secondary_is_type("branch"), nullptr);
    EXPECT_EQ(distributor->relationship_where_secondary_is_type("enumerate"), nullptr);
    EXPECT_EQ(distributor->class_name_lowercase(), "distribution_company");
}

TEST(ReferenceEntitiesTest, CompanyFromJsonAndItsTaxNumber) {
    // The raw string keeps the backslashes, so the parser receives JSON-escaped quotes in the
    // address. The city is given by its id alone.
    auto company = make_entity_from_json<COMPANY>(
        R"({"name":"Teluvia","main_email":"a@b.c","main_phone":"+56 2","rut":"12345678-9","billing_chapter":"E",)"
        R"("billing_address":"Av. \"1\"","billing_city":{"id":12}})");
    ASSERT_FALSE(company->has_error());
    EXPECT_EQ(company->rut().to_string_8(), "12345678-9");
    // The id stays 0 because the input has none, and the city is written with an empty name since
    // only its id was known. The quotes in the address must come out escaped again.
    EXPECT_EQ(company->to_json_string(),
              R"({"id":0,"name":"Teluvia","main_email":"a@b.c","main_phone":"+56 2","rut":"12345678-9",)"
              R"("billing_chapter":"E","billing_address":"Av. \"1\"","billing_city":{"id":12,"name":""}})");
    // The link returns its secondary through a more general type, so a cast is needed to reach the
    // primary key.
    auto city = std::dynamic_pointer_cast<PK_DB_ENTITY>(company->billing_city_relationship().secondary());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->primary_key(), 12);
    EXPECT_TRUE(company->valid_for_insert());

    // A tax number without its dash breaks the contract instead of being stored or dropped.
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<COMPANY>(R"({"name":"X","rut":"12345678"})"); }),
              "not is_empty implies is_valid_string (to_string_8)");
    // This value has the same ten characters in total as the valid "12345678-9", but the dash is
    // one place too early, so length alone does not make it acceptable.
    EXPECT_EQ(
        test::violated_tag([] { make_entity_from_json<DISTRIBUTION_COMPANY>(R"({"rut":"1234567-89"})"); }),
        "not is_empty implies is_valid_string (to_string_8)");
}

TEST(ReferenceEntitiesTest, SettersEnsureTheFieldEqualsTheValue) {
    auto company = make_entity<COMPANY>();
    company->set_name("n");
    company->set_main_email("e");
    company->set_main_phone("p");
    // Letters are accepted on both sides of the dash, so the validity rule does not demand digits.
    company->set_rut(RUT::make_from_string_8("ABCDEFGH-J"));
    company->set_billing_chapter("c");
    company->set_billing_address("a");
    EXPECT_EQ(column_names(*company).size(), 7u);
    EXPECT_EQ(company->to_json_string(),
              R"({"id":0,"name":"n","main_email":"e","main_phone":"p","rut":"ABCDEFGH-J",)"
              R"("billing_chapter":"c","billing_address":"a"})");
    auto branch = make_entity<BRANCH>();
    branch->set_discount_factor(0.25f);
    EXPECT_EQ(branch->discount_factor(), 0.25f);
    // No bound here: the invoice checks the factor it reads.
    branch->set_discount_factor(-3.0f);
    // NaN is unequal even to itself, so reading it back needs `isnan` and not an equality check.
    branch->set_discount_factor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(branch->discount_factor()));
}

std::shared_ptr<COMPANY> company_with_key(std::int64_t key) {
    return make_entity_with_key<COMPANY>(key);
}

// Key 0 means not stored yet. An insert needs key 0, a non-empty name and a company whose own key
// is not 0; an update needs only a key other than 0. No row allows both.
TEST(ReferenceEntitiesTest, BranchInsertRule) {
    const struct {
        std::int64_t key;
        const char* name;
        std::int64_t company;  // -1: no company
        bool insert;
        bool update;
    } cases[] = {
        {0, "", -1, false, false},      // no name
        {0, "", 3, false, false},       // no name, stored company
        {0, "Main", -1, false, false},  // no company
        {0, "Main", 0, false, false},   // company not stored
        {0, "Main", 3, true, false},
        {5, "", -1, false, true},  // a stored branch is updated: the rule does not apply
        {5, "Main", 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + c.name + "/" + std::to_string(c.company));
        auto branch = make_entity_with_key<BRANCH>(c.key);
        branch->set_name(c.name);
        // A value of -1 leaves the link unset, while 0 links a company that has not been stored.
        // The two are different states, and both must block the insert.
        if (c.company >= 0) branch->company_relationship().set_secondary(company_with_key(c.company));
        EXPECT_EQ(branch->valid_for_insert(), c.insert);
        EXPECT_EQ(branch->valid_for_update(), c.update);
    }
    // A consumption sector keeps the inherited rule: no branch is fine, an unstored one is not.
    auto sector = make_entity_from_json<CONSUMPTION_SECTOR>(R"({"name":"Offices"})");
    EXPECT_TRUE(sector->valid_for_insert());
    // The new branch has key 0, so the sector would refer to a row that does not exist yet.
    sector->branch_relationship().set_secondary(make_entity<BRANCH>());
    EXPECT_FALSE(sector->valid_for_insert());
}

// Each setter is checked against the rule for its own rate, and the tag shows which rule was
// broken.
TEST(ReferenceEntitiesTest, RateInvariantAfterEachSetter) {
    const struct {
        // A pointer to member lets one loop drive three different setters.
        void (ELECTRICITY_RATE::*setter)(float);
        // NaN fails `>= 0.0` because every ordered comparison with it is false; a test written as
        // `< 0.0` would let it through. The value -1e-30 is tiny but still a nonzero float, so it
        // must be refused, while 0.0 sits on the boundary and passes.
        float value;
        const char* tag;
    } cases[] = {
        {&ELECTRICITY_RATE::set_energy_rate, -0.5f, "energy_rate >= 0.0"},
        {&ELECTRICITY_RATE::set_main_transmission_rate, -1e-30f, "main_transmission_rate >= 0.0"},
        {&ELECTRICITY_RATE::set_public_service_rate, -1.0f, "public_service_rate >= 0.0"},
        {&ELECTRICITY_RATE::set_energy_rate, std::numeric_limits<float>::quiet_NaN(), "energy_rate >= 0.0"},
        {&ELECTRICITY_RATE::set_public_service_rate, std::numeric_limits<float>::quiet_NaN(),
         "public_service_rate >= 0.0"},
        {&ELECTRICITY_RATE::set_energy_rate, 0.0f, ""},
        {&ELECTRICITY_RATE::set_main_transmission_rate, 12.25f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto rate = make_entity<ELECTRICITY_RATE>();
        // The inner parentheses are required, since a call binds tighter than `.*`.
        EXPECT_EQ(test::violated_tag([&] { ((*rate).*c.setter)(c.value); }), c.tag);
    }
    // Loading from JSON is held to the same invariant as calling the setters directly.
    EXPECT_EQ(test::violated_tag([] { make_entity_from_json<ELECTRICITY_RATE>(R"({"energy_rate":-0.5})"); }),
              "energy_rate >= 0.0");
    EXPECT_EQ(
        test::violated_tag([] { make_entity_from_json<ELECTRICITY_RATE>(R"({"public_service_rate":-1})"); }),
        "public_service_rate >= 0.0");
}

TEST(ReferenceEntitiesTest, RateFromJsonKeepsDatesAsGivenAndItsLinks) {
    // The transmission rate arrives as the string "12.25" and is written back as a number.
    auto rate = make_entity_from_json<ELECTRICITY_RATE>(
        R"({"energy_rate":95.5,"main_transmission_rate":"12.25","public_service_rate":1,)"
        R"("validity_start_date":"2024-12-31","validity_end_date":"2024-01-01",)"
        R"("city":{"id":12},"electricity_type":{"id":16},"distribution_company":{"id":1}})");
    ASSERT_FALSE(rate->has_error());
    // A start after the end is accepted; the links given show in order, with the exported columns.
    EXPECT_EQ(rate->to_json_string(),
              R"({"id":0,"energy_rate":95.5,"main_transmission_rate":12.25,"public_service_rate":1,)"
              R"("validity_start_date":"2024-12-31","validity_end_date":"2024-01-01",)"
              R"("city":{"id":12,"name":""},"electricity_type":{"id":16,"name":""},)"
              R"("distribution_company":{"id":1,"name":"","main_email":"","main_phone":"",)"
              R"("rut":"","billing_chapter":"","billing_address":""}})");
    // All three links are handled through MANY_TO_ONE, the identifiable ones included, so one loop
    // can check their keys.
    const std::pair<MANY_TO_ONE*, std::int64_t> links[] = {{&rate->city_relationship(), 12},
                                                           {&rate->electricity_type_relationship(), 16},
                                                           {&rate->distribution_company_relationship(), 1}};
    for (const auto& [link, key] : links) {
        auto related = std::dynamic_pointer_cast<PK_DB_ENTITY>(link->secondary());
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(related->primary_key(), key);
    }
    // The linked object must be a real DISTRIBUTION_COMPANY, not merely something with the right
    // key.
    EXPECT_NE(std::dynamic_pointer_cast<DISTRIBUTION_COMPANY>(
                  rate->distribution_company_relationship().secondary()),
              nullptr);
    EXPECT_TRUE(rate->valid_for_insert());
}

// A mapping holds the values as they were when it was made, but its setters still act on the live
// entity. Code that needs current values has to ask for a new mapping.
TEST(ReferenceEntitiesTest, MappingIsMadeAnewOnEveryCall) {
    auto branch = make_entity<BRANCH>();
    const FIELDS_MAPPING first = branch->fields_mapping();
    branch->set_name("later");
    const FIELDS_MAPPING second = branch->fields_mapping();
    // `std::get` throws if the column holds another type, so this also checks that the name is
    // carried as a string.
    EXPECT_EQ(std::get<std::string>(first.find("name")->value_to_set()), "");
    EXPECT_EQ(std::get<std::string>(second.find("name")->value_to_set()), "later");
    // 0.5 is exact in both widths, so the narrowed result can be compared with equality.
    second.find("discount_factor")->call_setter(FIELD_VALUE(0.5));  // a 64-bit real, narrowed
    EXPECT_EQ(branch->discount_factor(), 0.5f);
}

}  // namespace
}  // namespace ewf
