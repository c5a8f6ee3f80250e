// The company, branch and distribution company routes of the real service behind nginx.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/app_configuration.hpp"
#include "support/db_test_stack.hpp"
#include "support/service_stack.hpp"
#include "support/sql_probe.hpp"
#include "support/test_configuration.hpp"
#include "support/test_schema.hpp"

namespace ewf {
namespace {

class ReferenceRestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::db_stack_available()) GTEST_SKIP() << "no test database (run the test command)";
        // This process lays out the tables, then leaves the database to the service.
        test::write_file_atomically(std::string(configuration_file_location()),
                                    test::db_configuration_json("/tmp/ewf-e2e-test-process.log"));
        laid_out_ = true;
        recreate_tables(
            "INSERT INTO company (id, name, rut) VALUES (3, 'ACME', '76123456-7');"
            "ALTER SEQUENCE company_id_seq RESTART WITH 100");
        stack_ = std::make_unique<test::SERVICE_STACK>(test::db_configuration_json("log/app.log"));
    }
    void TearDown() override {
        stack_.reset();
        if (laid_out_) recreate_tables("");  // empty, as the schema makes them
    }

    static void recreate_tables(const std::string& rows) {
        const std::string ddl = test::schema_tables_ddl(
            {"company", "distribution_company", "branch", "consumption_sector", "electricity_rate"});
        ASSERT_FALSE(ddl.empty());
        DB_CONNECTION& connection = APP_CONFIGURATION::app_instance().db_connection();
        test::SQL_PROBE(connection).update(ddl + rows);
        connection.disconnect();
    }

    bool laid_out_ = false;
    std::unique_ptr<test::SERVICE_STACK> stack_;
};

TEST_F(ReferenceRestTest, CompanyWithValidRutIsCreatedAndAnInvalidOneEndsTheRequest) {
    auto created = stack_->request("POST", "/company", R"({"name":"Teluvia","rut":"12345678-9"})");
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.body,
              R"({"id":100,"name":"Teluvia","main_email":"","main_phone":"","rut":"12345678-9",)"
              R"("billing_chapter":"","billing_address":""})");
    EXPECT_EQ(stack_->request("POST", "/company", R"({"name":"Bad","rut":"12345678"})").status, 500);
    // Only the two companies: the refused one was not stored.
    auto all = stack_->request("GET", "/company");
    EXPECT_EQ(all.status, 200);
    EXPECT_EQ(std::count(all.body.begin(), all.body.end(), '\n'), 1) << all.body;
    EXPECT_EQ(all.body.find("Bad"), std::string::npos);
}

TEST_F(ReferenceRestTest, BranchNeedsANameAndAStoredCompany) {
    EXPECT_EQ(stack_->request("POST", "/branch", R"({"name":"Main"})").status, 500);
    auto created =
        stack_->request("POST", "/branch", R"({"name":"Main","discount_factor":0.25,"company":{"id":3}})");
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.body,
              R"({"id":1,"name":"Main","discount_factor":0.25,"company":{"id":3,"name":"","main_email":"",)"
              R"("main_phone":"","rut":"","billing_chapter":"","billing_address":""}})");
    auto branches = stack_->request("GET", "/company/branch/3");
    EXPECT_EQ(branches.status, 200);
    EXPECT_EQ(branches.body, R"([{"id":1,"name":"Main","discount_factor":0.25}])");
}

TEST_F(ReferenceRestTest, DistributionCompanyHasNoBranchPath) {
    EXPECT_EQ(stack_->request("POST", "/distribution_company", R"({"name":"Enel"})").status, 200);
    // No route: the inherited branch link is never registered.
    EXPECT_EQ(stack_->request("GET", "/distribution_company/branch/1").status, 404);
    EXPECT_EQ(stack_->request("GET", "/distribution_company/electricity_rate/1").status, 200);
}

}  // namespace
}  // namespace ewf
