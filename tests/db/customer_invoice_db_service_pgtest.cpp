// The customer invoice service on the real database: its print-data feature with the statements
// it runs, its arguments, the company look-up and the monthly history leaving the service as
// found. The database configuration sets "vat-value" 0.19 and a "quellmar" object.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/json/json_writer.hpp"
#include "reference/branch.hpp"
#include "reference/company.hpp"
#include "reference/customer_invoice_db_service.hpp"
#include "reference/distribution_company.hpp"
#include "support/contract_expect.hpp"
#include "support/feature_call.hpp"
#include "support/log_capture.hpp"
#include "support/sql_probe.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

using namespace test;

DB_CONNECTION& connection() {
    return APP_CONFIGURATION::app_instance().db_connection();
}

// A "pdf_data" call with the given arguments (JSON texts).
struct PDF_DATA_CALL : FEATURE_CALL {
    // An argument keeps its JSON form: the string 42 is passed with its quotes inside the C++
    // text, the number 42 without them. ArgumentsAreCheckedBeforeAnyStatement relies on this
    // difference.
    explicit PDF_DATA_CALL(const std::vector<std::string>& arguments)
        : FEATURE_CALL("pdf_data", arguments, make_entity<CUSTOMER_INVOICE>(), "/customer_invoice") {}
};

// Tables stand after those their rows refer to: company after enumerate, branch after company, and
// customer_invoice after branch, electricity_rate and uf.
const std::vector<std::string> billing_tables = {
    "enumerate", "company", "distribution_company", "branch", "electricity_rate", "uf", "customer_invoice"};

class CustomerInvoiceDbServiceTest : public ::testing::Test {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        lay_out();
        // The dates are chosen around invoice 42 of May 2019, whose history runs from April 2019
        // back to May 2018. Invoices 30 and 29 lie on the last and the first day of that span, and
        // 28 lies one day before it. Invoice 43 hangs on branch 2, which has no company, for the
        // failing look-up.
        SQL_PROBE(connection())
            .update(
                "INSERT INTO enumerate (id, name, enumerate_id) VALUES (12, 'Santiago', NULL);"
                "INSERT INTO company (id, name, rut, billing_city_id) VALUES (1, 'Teluvia', '76123456-0', "
                "12);"
                "INSERT INTO branch (id, name, discount_factor, company_id) VALUES (1, 'Las Condes', 0.25, "
                "1),"
                " (2, 'Without company', 0.25, NULL);"
                "INSERT INTO electricity_rate (id, energy_rate, main_transmission_rate, public_service_rate)"
                " VALUES (1, 10.5, 2.25, 3.125);"
                "INSERT INTO uf (id, name, a_date, value) VALUES (1, 'UF', '2019-05-01', 27000);"
                "INSERT INTO customer_invoice (id, name, a_date, consumption_amount, uf_id, "
                "electricity_rate_id,"
                " branch_id) VALUES (42, 'May', '2019-05-10', 100, 1, 1, 1), (30, 'April', '2019-04-30', 50, "
                "1,"
                " 1, 1), (29, 'Last May', '2018-05-01', 10, 1, 1, 1), (28, 'Too old', '2018-04-30', 1, 1, 1, "
                "1),"
                " (43, 'No company', '2019-05-10', 1, 1, 1, 2)");
        // Made after the rows are in place; service() below takes the service under test from this
        // registry.
        registry_ = std::make_unique<TEST_REGISTRY>(connection(), service_entity_types());
    }
    void TearDown() override {
        // The registry with its services is released before the tables are laid out again.
        registry_.reset();
        lay_out();
    }

    // Must return void, because a failing ASSERT_FALSE leaves the function with a plain return. It
    // runs before and after each test, so a test does not depend on the rows of another.
    static void lay_out() {
        const std::string ddl = schema_tables_ddl(billing_tables);
        ASSERT_FALSE(ddl.empty());
        SQL_PROBE(connection()).update(ddl);
    }

    CUSTOMER_INVOICE_DB_SERVICE& service() const {
        // The cast to a reference throws std::bad_cast if the registry holds a service of another
        // class for invoices, so a wrong registration fails the test at once.
        return dynamic_cast<CUSTOMER_INVOICE_DB_SERVICE&>(
            registry_->service_of(CUSTOMER_INVOICE::descriptor()));
    }

    // The statements of the log, each after its logging class.
    static std::vector<std::string> statements(const LOG_CAPTURE& log) {
        std::vector<std::string> result;
        for (const auto& line : log.lines) {
            // Lines without this marker are no statements and are skipped. The whole line is kept,
            // with the logging class in front, so the expectations can also tell which service ran
            // a statement; the dash that ends the expected texts belongs to the log line.
            const std::size_t at = line.text.find("):execute_query------->-");
            if (at != std::string::npos) result.push_back(line.text);
        }
        return result;
    }

    std::unique_ptr<TEST_REGISTRY> registry_;
};

TEST_F(CustomerInvoiceDbServiceTest, ServiceOfCustomerInvoicesWithItsPrintData) {
    EXPECT_EQ(service().class_for_logger(), "CUSTOMER_INVOICE_DB_SERVICE");
    EXPECT_EQ(&service().entity_type(), &CUSTOMER_INVOICE::descriptor());
    std::vector<std::string> names;
    for (const auto& [name, function] : service().callable_features()) names.push_back(name);
    // The comparison covers order and number: pdf_data must come before selected, and a further
    // feature would fail it.
    EXPECT_EQ(names, (std::vector<std::string>{"pdf_data", "selected"}));
    // A connection that is only default-constructed must be refused when the service is made, not
    // at its first statement.
    DB_CONNECTION closed;
    EXPECT_EQ(violated_tag([&] { CUSTOMER_INVOICE_DB_SERVICE::make(closed); }), "valid_db_connection");
}

TEST_F(CustomerInvoiceDbServiceTest, PrintDataStatementsAndTheServiceAfterwards) {
    // Taken before the call, to show at the end that the service still has the same list and did
    // not exchange it for another.
    const auto list = service().items_list();
    LOG_CAPTURE log;
    PDF_DATA_CALL call({"\"42\""});
    service().call_associated_feature(*call);
    ASSERT_FALSE(service().has_error());
    const std::vector<std::string> sql = statements(log);
    // Three statements for the invoice, its branch and the company, plus twelve for the months,
    // make 15. ASSERT is needed here because the lines below index the vector up to 14.
    ASSERT_EQ(sql.size(), 15u);
    // The invoice with its UF, rate and branch; the branch's company, the company's city; then one
    // statement per month back, from April 2019 to May 2018.
    const std::string rate_and_branch =
        "\n\telectricity_rate_join.id AS electricity_rate_join_id, "
        "\n\telectricity_rate_join.energy_rate AS electricity_rate_join_energy_rate, "
        "\n\telectricity_rate_join.main_transmission_rate AS electricity_rate_join_main_transmission_rate, "
        "\n\telectricity_rate_join.public_service_rate AS electricity_rate_join_public_service_rate, "
        "\n\telectricity_rate_join.validity_start_date AS electricity_rate_join_validity_start_date, "
        "\n\telectricity_rate_join.validity_end_date AS electricity_rate_join_validity_end_date, "
        "\n\tbranch_join.id AS branch_join_id, \n\tbranch_join.name AS branch_join_name, "
        "\n\tbranch_join.discount_factor AS branch_join_discount_factor\nFROM ONLY customer_invoice";
    const std::string rate_and_branch_joins =
        "\n\tINNER JOIN electricity_rate electricity_rate_join ON customer_invoice.electricity_rate_id = "
        "electricity_rate_join.id"
        "\n\tINNER JOIN branch branch_join ON customer_invoice.branch_id = branch_join.id";
    const std::string invoices =
        "(CUSTOMER_INVOICE_DB_SERVICE):execute_query------->-SELECT \n\tcustomer_invoice.*, ";
    // Only the statement for the single invoice joins uf; the monthly ones below are built from
    // the same pieces without it.
    EXPECT_EQ(sql[0], invoices +
                          "\n\tuf_join.id AS uf_join_id, \n\tuf_join.name AS uf_join_name, "
                          "\n\tuf_join.a_date AS uf_join_a_date, \n\tuf_join.value AS uf_join_value, " +
                          rate_and_branch +
                          "\n\tINNER JOIN uf uf_join ON customer_invoice.uf_id = uf_join.id" +
                          rate_and_branch_joins + "\nWHERE \n\tcustomer_invoice.id = 42-");
    // The INNER JOIN drops a branch whose company_id is NULL, so such a branch yields no row at
    // all. The company statement below uses a LEFT JOIN instead, which keeps a company without a
    // billing city.
    EXPECT_EQ(sql[1],
              "(DB_SERVICE [BRANCH]):execute_query------->-SELECT \n\tbranch.*, \n\tcompany_join.id AS "
              "company_join_id, \n\tcompany_join.name AS company_join_name, \n\tcompany_join.main_email AS "
              "company_join_main_email, \n\tcompany_join.main_phone AS company_join_main_phone, "
              "\n\tcompany_join.rut AS company_join_rut, \n\tcompany_join.billing_chapter AS "
              "company_join_billing_chapter, \n\tcompany_join.billing_address AS company_join_billing_address"
              "\nFROM ONLY branch\n\tINNER JOIN company company_join ON branch.company_id = company_join.id"
              "\nWHERE \n\tbranch.id = 1-");
    EXPECT_EQ(
        sql[2],
        "(DB_SERVICE [COMPANY]):execute_query------->-SELECT \n\tcompany.*, "
        "\n\tenumerate_join_billing_city.id AS billing_city_id, \n\tenumerate_join_billing_city.name AS "
        "billing_city_name\nFROM ONLY company\n\tLEFT JOIN enumerate enumerate_join_billing_city ON "
        "company.billing_city_id = enumerate_join_billing_city.id\nWHERE \n\tcompany.id = 1-");
    const std::string month =
        invoices + rate_and_branch + rate_and_branch_joins + "\nWHERE \n\tcustomer_invoice.a_date BETWEEN ";
    // Index 3 is one month back, index 14 twelve months back. BETWEEN includes both ends, so
    // invoice 30, dated 2019-04-30, still counts for April. Months and days are written without
    // leading zeros.
    EXPECT_EQ(sql[3], month + "'2019-4-1 00:00:00' AND '2019-4-30 00:00:00' AND \n\tbranch_id = 1-");
    EXPECT_EQ(sql[4], month + "'2019-3-1 00:00:00' AND '2019-3-31 00:00:00' AND \n\tbranch_id = 1-");
    // February 2019 has to end on the 28th, which shows that the last day is worked out for each
    // month.
    EXPECT_EQ(sql[5], month + "'2019-2-1 00:00:00' AND '2019-2-28 00:00:00' AND \n\tbranch_id = 1-");
    EXPECT_EQ(sql[13], month + "'2018-6-1 00:00:00' AND '2018-6-30 00:00:00' AND \n\tbranch_id = 1-");
    EXPECT_EQ(sql[14], month + "'2018-5-1 00:00:00' AND '2018-5-31 00:00:00' AND \n\tbranch_id = 1-");
    // The invoice stays the item, the one list is empty again.
    ASSERT_NE(service().item(), nullptr);
    EXPECT_EQ(dynamic_cast<const CUSTOMER_INVOICE&>(*service().item()).primary_key(), 42);
    EXPECT_EQ(service().items_list(), list);
    EXPECT_TRUE(service().items().empty());
}

TEST_F(CustomerInvoiceDbServiceTest, ArgumentsAreCheckedBeforeAnyStatement) {
    // An empty tag stands for a call that violates no contract. The argument must be a whole
    // number above zero that fits 32 signed bits: "2147483648" is one more than the largest,
    // 2147483647.
    const struct {
        std::vector<std::string> arguments;
        const char* tag;
    } cases[] = {
        {{}, "valid_arguments"},
        {{"\"42\"", "\"1\""}, "valid_arguments"},
        {{"\"0\""}, "first_argument_is_integer"},
        {{"\"-42\""}, "first_argument_is_integer"},
        {{"\"x\""}, "first_argument_is_integer"},
        {{"\"\""}, "first_argument_is_integer"},
        {{"\"2147483648\""}, "first_argument_is_integer"},
        {{"\"42'; DROP TABLE customer_invoice; --\""}, "first_argument_is_integer"},
        {{"42"}, ""},  // a number is read as its text
    };
    for (const auto& c : cases) {
        // All cases share the same expectations, so the trace adds the tag to a failure message to
        // tell them apart.
        SCOPED_TRACE(c.tag);
        LOG_CAPTURE log;
        PDF_DATA_CALL call(c.arguments);
        // Calls pdf_data directly instead of through call_associated_feature, so that the violated
        // contract itself is observed.
        EXPECT_EQ(violated_tag([&] { service().pdf_data(*call); }), c.tag);
        // The accepted case does run statements, so an empty log is expected only from the refused
        // ones.
        if (*c.tag != '\0') {
            EXPECT_TRUE(statements(log).empty());
        }
    }
}

TEST_F(CustomerInvoiceDbServiceTest, NoInvoiceWithTheKeyGivesNoResult) {
    LOG_CAPTURE log;
    PDF_DATA_CALL call({"\"99\""});
    // A missing row is an ordinary outcome: the feature itself gives std::monostate. Called by
    // name, it leaves a log line, no error and no result, and the service holds neither an item
    // nor entries.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(service().pdf_data(*call)));
    service().call_associated_feature(*call);
    EXPECT_TRUE(
        log.has("(CUSTOMER_INVOICE_DB_SERVICE):call_associated_feature--> feature 'pdf_data' did not "
                "return any result"));
    EXPECT_FALSE(service().has_error());
    EXPECT_EQ(service().item(), nullptr);
    EXPECT_TRUE(service().items().empty());
    EXPECT_FALSE(service().callable_feature_result().has_value());
}

TEST_F(CustomerInvoiceDbServiceTest, MonthlyHistoryLeavesItemAndItemsAsFound) {
    PDF_DATA_CALL call({"\"42\""});
    // The history starts from the service's current item, so this call is needed first to make
    // invoice 42 that item.
    service().call_associated_feature(*call);
    const ENTITY_REF invoice = service().item();
    ASSERT_NE(invoice, nullptr);
    service().load_all();  // entries the history must give back
    const auto list = service().items_list();
    // The five invoices that SetUp inserts: 42, 30, 29, 28 and 43.
    ASSERT_EQ(service().items().size(), 5u);
    // A copy of the entries, so that the comparison at the end does not compare the service's list
    // with itself.
    const ENTITY_LIST entries = service().items();

    JSON_VALUE data = JSON_VALUE::object();
    // Of the twelve months only two have an invoice, and the others leave no element. The expected
    // discounts agree with amount times the sum of the three rates times the branch's factor: the
    // rates add up to 15.875, so 50 * 15.875 * 0.25 = 198.4375 and 10 * 15.875 * 0.25 = 39.6875.
    service().add_last_months_data(data);
    // April 2019 and May 2018 have invoices, each under its own date; April 2018 is too old.
    EXPECT_EQ(
        to_json_text(data),
        R"({"last_months_generation":[{"2019-04-30":{"consumption_amount":50,"zem_discount":198.4375}},)"
        R"({"2018-05-01":{"consumption_amount":10,"zem_discount":39.6875}}]})");
    EXPECT_EQ(service().item(), invoice);
    EXPECT_EQ(service().items_list(), list);
    EXPECT_EQ(service().items(), entries);

    // A service just made has no item yet, and without one the history has no month to count back
    // from.
    auto fresh = CUSTOMER_INVOICE_DB_SERVICE::make(connection());
    EXPECT_EQ(violated_tag([&] { fresh->add_last_months_data(data); }), "attached item as l_item1");
}

TEST_F(CustomerInvoiceDbServiceTest, AMonthWithTwoInvoicesGivesOneElement) {
    // Invoice 31 is of the same branch and month as invoice 30, so the April statement returns two
    // rows.
    SQL_PROBE(connection())
        .update(
            "INSERT INTO customer_invoice (id, name, a_date, consumption_amount, uf_id, electricity_rate_id,"
            " branch_id) VALUES (31, 'April again', '2019-04-02', 70, 1, 1, 1)");
    PDF_DATA_CALL call({"\"42\""});
    service().call_associated_feature(*call);
    ASSERT_TRUE(service().callable_feature_result().has_value());
    const std::string& data = *service().callable_feature_result();
    // Whichever row the database returns first stands for April.
    const std::size_t first = data.find(R"("last_months_generation":[{"2019-04-)");
    EXPECT_NE(first, std::string::npos) << data;
    // The first April element opens 26 characters into the text found above, so a search from 30
    // on passes over it and can only meet a second one.
    EXPECT_EQ(data.find("{\"2019-04-", first + 30), std::string::npos) << data;
    // The element of May 2018 must follow directly on the end of another and close the array, so
    // the extra April row has not displaced it.
    EXPECT_NE(data.find(R"(}},{"2018-05-01":{"consumption_amount":10,"zem_discount":39.6875}}],)"),
              std::string::npos)
        << data;
}

TEST_F(CustomerInvoiceDbServiceTest, CompanyOfTheBranchWithItsBillingCity) {
    // The argument is the key of a branch, not of a company. Columns that the insert left out
    // appear as empty strings, and the billing city is nested as an object with its name, not as a
    // bare key.
    EXPECT_EQ(service().company(1)->to_json_string(),
              R"({"id":1,"name":"Teluvia","main_email":"","main_phone":"","rut":"76123456-0",)"
              R"("billing_chapter":"","billing_address":"","billing_city":{"id":12,"name":"Santiago"}})");
    EXPECT_EQ(violated_tag([&] { service().company(2); }), "company_not_found");    // no company
    EXPECT_EQ(violated_tag([&] { service().company(999); }), "company_not_found");  // no branch
    // Invoice 43 exists but belongs to branch 2, so the same violation must come out of the whole
    // print-data feature, not only out of the look-up.
    PDF_DATA_CALL call({"\"43\""});
    EXPECT_EQ(violated_tag([&] { service().pdf_data(*call); }), "company_not_found");

    // A registry whose service for companies is one of distribution companies.
    registry_.reset();
    // The fixture's registry is released first, so this one alone supplies the services. It has
    // one for branches but none for company itself; a service for the distribution type must not
    // stand in for it. The later reset in TearDown does nothing on the already empty pointer.
    TEST_REGISTRY distributors(connection(),
                               {{&DISTRIBUTION_COMPANY::descriptor()}, {&BRANCH::descriptor()}});
    // Made directly, because this registry was given no customer invoice type to take the service
    // from.
    auto alone = CUSTOMER_INVOICE_DB_SERVICE::make(connection());
    EXPECT_EQ(violated_tag([&] { alone->company(1); }), "service_not_found");
}

}  // namespace
}  // namespace ewf
