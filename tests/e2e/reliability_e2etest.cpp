// The real service behind nginx under requests that end badly: what the client reads, what the
// operator reads on standard error, and that nothing is stored and the process keeps serving.
#include <gtest/gtest.h>

#include <string>

#include "support/service_tables_test.hpp"

namespace ewf {
namespace {

class ReliabilityTest : public test::SERVICE_TABLES_TEST {
  protected:
    ReliabilityTest()
        : SERVICE_TABLES_TEST({"company", "branch"}, "INSERT INTO company (id, name) VALUES (3, 'ACME')") {}

    std::string company_names() const { return query_rows("SELECT name FROM company ORDER BY name"); }
};

TEST_F(ReliabilityTest, RescuedFailureLeavesItsTraceOnStandardErrorAndNoBuildPathInTheAnswer) {
    // A number where the name's text belongs fails the conversion's check.
    auto answer = stack_->request("POST", "/company", R"({"name":5})");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(*answer.header("Content-Type"), "text/html");
    const std::string trace = "Check instruction violated: couldnt_transform_type_to_result\n\tin ";
    EXPECT_EQ(answer.body.rfind("<pre>" + trace, 0), 0u) << answer.body;
    EXPECT_NE(answer.body.find("ZEM_TYPE_CONVERTER::force_as_string"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find(EWF_SOURCE_DIR), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find(".cpp"), std::string::npos) << answer.body;

    const std::string errors = stack_->standard_error();
    const std::size_t report = errors.find("Request POST /company failed, answered 500:\n" + trace);
    ASSERT_NE(report, std::string::npos) << errors;
    EXPECT_NE(errors.find("\n\tat persistence/values/zem_type_converter.cpp:", report), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find(EWF_SOURCE_DIR), std::string::npos);

    EXPECT_EQ(company_names(), R"("ACME")");              // nothing stored
    EXPECT_EQ(request("GET", "/company/3").status, 200);  // and still serving
}

}  // namespace
}  // namespace ewf
