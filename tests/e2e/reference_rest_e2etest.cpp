// The company, branch and distribution company routes of the real service behind nginx.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

class ReferenceRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    // The seeded company takes key 3 and the key sequence restarts at 100, so the first company
    // created through the route answers "id":100 and cannot collide with the seeded row.
    ReferenceRestTest()
        : SERVICE_TABLES_TEST(
              {"company", "distribution_company", "branch", "consumption_sector", "electricity_rate"},
              "INSERT INTO company (id, name, rut) VALUES (3, 'ACME', '76123456-7');"
              "ALTER SEQUENCE company_id_seq RESTART WITH 100") {}
};

TEST_F(ReferenceRestTest, CompanyWithValidRutIsCreatedAndAnInvalidOneEndsTheRequest) {
    auto created = stack_->request("POST", "/company", R"({"name":"Teluvia","rut":"12345678-9"})");
    ASSERT_EQ(created.status, 200) << created.body;
    // Fields the request did not send come back as empty strings, not left out.
    EXPECT_EQ(created.body,
              R"({"id":100,"name":"Teluvia","main_email":"","main_phone":"","rut":"12345678-9",)"
              R"("billing_chapter":"","billing_address":""})");
    // This rut lacks the dash and last digit that the accepted one has.
    EXPECT_EQ(stack_->request("POST", "/company", R"({"name":"Bad","rut":"12345678"})").status, 500);
    // Only the two companies: the refused one was not stored.
    auto all = stack_->request("GET", "/company");
    EXPECT_EQ(all.status, 200);
    // Rows of a list are parted by a newline, so a single newline means two rows: keys 3 and 100.
    EXPECT_EQ(std::count(all.body.begin(), all.body.end(), '\n'), 1) << all.body;
    EXPECT_EQ(all.body.find("Bad"), std::string::npos);
}

TEST_F(ReferenceRestTest, BranchNeedsANameAndAStoredCompany) {
    // The body has a name but no company.
    EXPECT_EQ(stack_->request("POST", "/branch", R"({"name":"Main"})").status, 500);
    auto created =
        stack_->request("POST", "/branch", R"({"name":"Main","discount_factor":0.25,"company":{"id":3}})");
    ASSERT_EQ(created.status, 200) << created.body;
    // The nested company is made from the sent key alone: its name is empty although the stored
    // row says 'ACME'.
    EXPECT_EQ(created.body,
              R"({"id":1,"name":"Main","discount_factor":0.25,"company":{"id":3,"name":"","main_email":"",)"
              R"("main_phone":"","rut":"","billing_chapter":"","billing_address":""}})");
    auto branches = stack_->request("GET", "/company/branch/3");
    EXPECT_EQ(branches.status, 200);
    // Listed under its company, the branch leaves the nested company out.
    EXPECT_EQ(branches.body, R"([{"id":1,"name":"Main","discount_factor":0.25}])");
}

TEST_F(ReferenceRestTest, DistributionCompanyHasNoBranchPath) {
    EXPECT_EQ(stack_->request("POST", "/distribution_company", R"({"name":"Austral"})").status, 200);
    // No route: the inherited branch link is never registered.
    EXPECT_EQ(stack_->request("GET", "/distribution_company/branch/1").status, 404);
    // The entity does have relationship paths, so the 404 above concerns the branch path alone.
    EXPECT_EQ(stack_->request("GET", "/distribution_company/electricity_rate/1").status, 200);
}

}  // namespace
}  // namespace ewf
