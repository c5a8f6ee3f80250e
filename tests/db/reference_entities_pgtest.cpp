// Companies, branches, consumption sectors, distribution companies and electricity rates on
// the real database: what their inserts and updates write and what their loads read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/app_configuration.hpp"
#include "metering/measuring_point.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/db_request.hpp"
#include "reference/branch.hpp"
#include "reference/company.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/distribution_company.hpp"
#include "reference/electricity_rate.hpp"
#include "reference/enumerate.hpp"
#include "support/contract_expect.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

// Both COMPANY and DISTRIBUTION_COMPANY report this tag for a malformed tax number, and COMPANY
// does so on a load as well as on a store. The tests compare it letter by letter, so it must
// follow the contract's own text. Its `implies` lets an empty number pass, which is why companies
// with rut '' can be seeded below.
constexpr const char* rut_invariant = "not is_empty implies is_valid_string (to_string_8)";

// Gives each test empty tables and a registry with one service per type. Rows are seeded with
// run(), entities go through a new service from service(), and rows() then reads the tables past
// the entity layer, so that a mapping error cannot hide itself in the reading.
class ReferenceEntitiesDbTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        recreate_tables();
        // Stores reach the services of related types through the registry, as a router set-up.
        ZEM_ENVIRONMENT::app_instance().clear();
        // MEASURING_POINT gets a service too, although recreate_tables lays out no table for it: a
        // test that touches its rows must first add the table to that list.
        for (const ENTITY_TYPE* type :
             {&COMPANY::descriptor(), &BRANCH::descriptor(), &CONSUMPTION_SECTOR::descriptor(),
              &DISTRIBUTION_COMPANY::descriptor(), &ELECTRICITY_RATE::descriptor(), &ENUMERATE::descriptor(),
              &MEASURING_POINT::descriptor()}) {
            // services_ owns the services and the registry is handed a reference to each. Growth
            // of the vector moves the unique_ptrs, not the services they point to, so references
            // given out earlier stay valid.
            services_.push_back(DB_SERVICE::make_service(*type, connection()));
            ZEM_ENVIRONMENT::app_instance().add_db_service(*services_.back());
        }
    }
    // Leaves the tables as the schema makes them: empty.
    void TearDown() override {
        // The registry is emptied before the services are destroyed, so that it names no service
        // that has gone.
        ZEM_ENVIRONMENT::app_instance().clear();
        services_.clear();
        recreate_tables();
    }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }

    // Runs in SetUp and again in TearDown. An empty DDL text counts as a failure, since sending it
    // would leave the tables of an earlier test in place.
    static void recreate_tables() {
        const std::string ddl = schema_tables_ddl({"enumerate", "company", "distribution_company", "branch",
                                                   "consumption_sector", "electricity_rate"});
        ASSERT_FALSE(ddl.empty());
        SQL_PROBE(connection()).update(ddl);
    }
    static void run(const std::string& sql) { SQL_PROBE(connection()).update(sql); }
    // The rows are returned by value, so they outlive the probe that fetched them.
    static std::vector<ODBC_ROW> rows(const std::string& sql) {
        SQL_PROBE probe(connection());
        probe.query(sql);
        return probe.rows;
    }
    // Column `column` (from 0) of a query whose columns are all cast to text.
    static std::string text_of(const ODBC_ROW& row, int column) {
        // row.value counts columns from 1, so the caller's column 0 is value(1). An SQL NULL
        // becomes the text "NULL"; a value that is present must be text, because std::get throws
        // on another alternative, which is why the queries cast keys with ::text.
        const auto& value = row.value(column + 1);
        return value ? std::get<ODBC_TEXT>(*value).text : "NULL";
    }

    // Makes a new service on each call, apart from the registered ones, so a reader starts without
    // the item or error that a writer left behind.
    static std::unique_ptr<DB_SERVICE> service(const ENTITY_TYPE& type) {
        return DB_SERVICE::make_service(type, connection());
    }

    std::vector<std::unique_ptr<DB_SERVICE>> services_;
};

TEST_F(ReferenceEntitiesDbTest, CompanyWithAValidRutIsStoredAndReadBack) {
    auto writer = service(COMPANY::descriptor());
    // Made before the store, so that the insert text is among the captured lines.
    LOG_CAPTURE log;
    // The enumerate table is empty at this point: city 12 is stored as a bare key with no row
    // behind it.
    writer->create_or_update_entity_from_json(
        R"({"name":"O'Higgins SpA","main_email":"a@b.cl","rut":"12345678-9","billing_city":{"id":12}})");
    ASSERT_FALSE(writer->has_error());
    // The link column comes first, then the mapped fields. The key is left to the table with
    // DEFAULT, the quote in O'Higgins is doubled, and fields absent from the body, such as
    // main_phone, are written as '' and not as NULL.
    EXPECT_TRUE(
        log.has("(DB_SERVICE [COMPANY]):insert_query->INSERT INTO company(billing_city_id,id,name,main_email,"
                "main_phone,rut,billing_chapter,billing_address) VALUES "
                "(12,DEFAULT,'O''Higgins SpA','a@b.cl','','12345678-9','','');"));
    const std::int64_t key = writer->last_inserted_id();
    EXPECT_GT(key, 0);
    const auto stored = rows("SELECT name, rut, billing_city_id::text FROM company");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(text_of(stored[0], 0), "O'Higgins SpA");
    EXPECT_EQ(text_of(stored[0], 1), "12345678-9");
    EXPECT_EQ(text_of(stored[0], 2), "12");

    auto reader = service(COMPANY::descriptor());
    reader->load_from_primary_key(key);
    ASSERT_NE(reader->item(), nullptr);
    // A load by key alone leaves the link out: billing_city is absent here although the row holds
    // 12.
    EXPECT_EQ(reader->item()->to_json_string(),
              R"({"id":)" + std::to_string(key) +
                  R"(,"name":"O'Higgins SpA","main_email":"a@b.cl","main_phone":"","rut":"12345678-9",)"
                  R"("billing_chapter":"","billing_address":""})");
}

TEST_F(ReferenceEntitiesDbTest, InvalidRutIsRefusedAndNothingIsStored) {
    auto writer = service(COMPANY::descriptor());
    // "12345678" lacks the hyphen and last character of the valid "12345678-9"; further down,
    // "123456789-" stops right after the hyphen. The violation must come up before a row is
    // written.
    EXPECT_EQ(
        violated_tag([&] { writer->create_or_update_entity_from_json(R"({"name":"X","rut":"12345678"})"); }),
        rut_invariant);
    EXPECT_TRUE(rows("SELECT id FROM company").empty());
    EXPECT_TRUE(rows("SELECT id FROM distribution_company").empty());
    EXPECT_EQ(violated_tag([&] {
                  service(DISTRIBUTION_COMPANY::descriptor())
                      ->create_or_update_entity_from_json(R"({"rut":"123456789-"})");
              }),
              rut_invariant);
    EXPECT_TRUE(rows("SELECT id FROM distribution_company").empty());

    // A row holding an invalid tax number cannot be loaded either.
    run("INSERT INTO company (id, name, rut) VALUES (4, 'Bad', 'abc')");
    // Raw SQL put 'abc' into the table past the class's checks, so the violation here comes up
    // while the stored row is being read.
    EXPECT_EQ(violated_tag([] { service(COMPANY::descriptor())->load_all(); }), rut_invariant);
}

TEST_F(ReferenceEntitiesDbTest, BranchInsertAndUpdateTexts) {
    run("INSERT INTO company (id, name, rut) VALUES (3, 'ACME', '')");
    auto writer = service(BRANCH::descriptor());
    LOG_CAPTURE log;
    writer->create_or_update_entity_from_json(R"({"name":"Main","discount_factor":0.25,"company":{"id":3}})");
    ASSERT_FALSE(writer->has_error());
    // company_id takes the key of the nested company object; nothing else of the company enters
    // the statement.
    EXPECT_TRUE(
        log.has("(DB_SERVICE [BRANCH]):insert_query->INSERT INTO branch(company_id,id,name,discount_factor) "
                "VALUES (3,DEFAULT,'Main',0.25);"));
    const std::string key = std::to_string(writer->last_inserted_id());
    auto stored = rows("SELECT name, discount_factor::text, company_id::text FROM branch WHERE id = " + key);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(text_of(stored[0], 0), "Main");
    EXPECT_EQ(text_of(stored[0], 2), "3");

    // With a key the branch is updated, and an empty name is no obstacle.
    auto updater = service(BRANCH::descriptor());
    // An empty name passes on an update, while the next test shows it refused on a create.
    updater->update_entity(std::stoll(key),
                           R"({"id":)" + key + R"(,"name":"","discount_factor":0.5,"company":{"id":3}})");
    ASSERT_FALSE(updater->has_error());
    // Here the link column comes last, after the mapped fields, the reverse of the INSERT, and the
    // key appears only in the WHERE clause.
    EXPECT_EQ(updater->last_query(),
              "UPDATE branch SET name = '', discount_factor = 0.5, company_id = 3 WHERE id = " + key + ";");
    stored = rows("SELECT name, discount_factor::text FROM branch WHERE id = " + key);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(text_of(stored[0], 0), "");
    EXPECT_EQ(text_of(stored[0], 1), "0.5");
}

TEST_F(ReferenceEntitiesDbTest, BranchWithoutNameOrStoredCompanyIsRefused) {
    run("INSERT INTO company (id, name, rut) VALUES (3, 'ACME', '')");
    // Each body breaks one condition: an empty name with a stored company, a name with no company,
    // and a company whose key 0 counts as not stored.
    for (const char* body : {R"({"name":"","company":{"id":3}})", R"({"name":"Main"})",
                             R"({"name":"Main","company":{"id":0}})"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(
            violated_tag([&] { service(BRANCH::descriptor())->create_or_update_entity_from_json(body); }),
            "valid_item_for_insert_or_update");
    }
    EXPECT_TRUE(rows("SELECT id FROM branch").empty());
}

TEST_F(ReferenceEntitiesDbTest, ConsumptionSectorWithoutBranchIsInsertedWithoutTheColumn) {
    auto writer = service(CONSUMPTION_SECTOR::descriptor());
    LOG_CAPTURE log;
    writer->create_or_update_entity_from_json(R"({"name":"Offices"})");
    ASSERT_FALSE(writer->has_error());
    // With no branch in the body the link column is left out of the statement, so the table's own
    // default decides its value: NULL, as the query below confirms.
    EXPECT_TRUE(
        log.has("(DB_SERVICE [CONSUMPTION_SECTOR]):insert_query->INSERT INTO consumption_sector(id,name) "
                "VALUES (DEFAULT,'Offices');"));
    const auto stored = rows("SELECT name, branch_id::text FROM consumption_sector");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(text_of(stored[0], 1), "NULL");
}

TEST_F(ReferenceEntitiesDbTest, RateLoadedWithItsCityElectricityTypeAndDistributor) {
    run("INSERT INTO enumerate (id, name, enumerate_id) VALUES (11,'City',NULL),(12,'Santiago',11),"
        "(15,'Electricity type',NULL),(16,'BT1',15);"
        "INSERT INTO distribution_company (id, name, rut) VALUES (1, 'Austral', '77543210-1');");
    auto writer = service(ELECTRICITY_RATE::descriptor());
    LOG_CAPTURE log;
    // Two special values at once: a public_service_rate of 0, which is written as NULL, and a
    // validity start later than its end, which is accepted as it stands.
    writer->create_or_update_entity_from_json(
        R"({"energy_rate":95.5,"main_transmission_rate":12.25,"public_service_rate":0,"validity_start_date":"2024-12-31",)"
        R"("validity_end_date":"2024-01-01","city":{"id":12},"electricity_type":{"id":16},"distribution_company":{"id":1}})");
    ASSERT_FALSE(writer->has_error());
    EXPECT_TRUE(
        log.has("(DB_SERVICE [ELECTRICITY_RATE]):insert_query->INSERT INTO electricity_rate(city_id,"
                "electricity_type_id,distribution_company_id,id,energy_rate,main_transmission_rate,"
                "public_service_rate,validity_start_date,validity_end_date) VALUES (12,16,1,DEFAULT,95.5,"
                "12.25,NULL,'2024-12-31','2024-01-01');"));
    const std::string key = std::to_string(writer->last_inserted_id());

    // The prototype serves only to list the type's relationships. Each is added to the request so
    // that the load fills it from the result set, where a plain load by key would leave it out.
    auto prototype = make_entity<ELECTRICITY_RATE>();
    auto request = DB_REQUEST::default_create();
    for (const RELATIONSHIP_REF& link : prototype->relationships())
        request->add_relationship_loadable_from_resultset(*link);
    auto reader = service(ELECTRICITY_RATE::descriptor());
    reader->load_with_relationships(*request);
    ASSERT_FALSE(reader->has_error());
    ASSERT_EQ(reader->items().size(), 1u);
    // The NULL rate reads back as 0; the start after the end is kept.
    EXPECT_EQ(
        reader->items()[0]->to_json_string(),
        R"({"id":)" + key +
            R"(,"energy_rate":95.5,"main_transmission_rate":12.25,"public_service_rate":0,)"
            R"("validity_start_date":"2024-12-31","validity_end_date":"2024-01-01",)"
            R"("city":{"id":12,"name":"Santiago"},"electricity_type":{"id":16,"name":"BT1"},)"
            R"("distribution_company":{"id":1,"name":"Austral","main_email":"","main_phone":"","rut":"77543210-1",)"
            R"("billing_chapter":"","billing_address":""}})");

    // The distributor's side: its rates by their distribution_company_id.
    run("INSERT INTO electricity_rate (energy_rate, distribution_company_id) VALUES (1, 2)");
    // The distributor is built from its key and not loaded, since the key is enough for the
    // look-up. The rate just inserted for distributor 2 must stay out, hence one rate and not two.
    auto distributor = make_entity_with_key<DISTRIBUTION_COMPANY>(1);
    distributor->load_relationship(ELECTRICITY_RATE::descriptor(), connection());
    const auto& rates = distributor->electricity_rates_relationship().secondaries();
    ASSERT_EQ(rates.size(), 1u);
    // The cast reaches the key through the general entity type; on a reference a failed
    // dynamic_cast throws, which fails the test.
    EXPECT_EQ(std::to_string(dynamic_cast<const PK_DB_ENTITY&>(*rates[0]).primary_key()), key);
}

TEST_F(ReferenceEntitiesDbTest, NegativeRateIsNotStored) {
    // The bound includes 0, so -0.5 is refused for its sign and not for being a fraction.
    EXPECT_EQ(violated_tag([] {
                  service(ELECTRICITY_RATE::descriptor())
                      ->create_or_update_entity_from_json(R"({"energy_rate":-0.5})");
              }),
              "energy_rate >= 0.0");
    EXPECT_TRUE(rows("SELECT id FROM electricity_rate").empty());
}

}  // namespace
}  // namespace ewf
