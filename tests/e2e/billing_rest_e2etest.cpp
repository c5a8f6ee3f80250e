// UF values, electricity invoices and customer invoices through the real service behind nginx:
// their routes with exact bodies, and the print data of a customer invoice with its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/json_util.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"
#include "platform/time/date_time.hpp"
#include "support/db_test_stack.hpp"
#include "support/service_tables_test.hpp"
#include "support/test_schema.hpp"

namespace ewf {
namespace {

// Branch 2 is priced with a fixed UF value; the "quellmar" object is copied whole.
const std::string quellmar =
    R"({"name":"Quellmar Energia SpA","rut":"76543210-3","bank":{"account":"00-123-45678-9"},"lines":[1,2.50,"x"]})";
// Each settings fragment starts with its own comma, so fragments can be appended to the
// configuration in various combinations. MissingOrBadSettingsEndThePrintDataRequest drops or
// replaces one at a time.
const std::string vat = R"(,"vat-value":"0.19")";
const std::string fixed_branch = R"(,"s-teluvia-branch-pk":2)";
const std::string fixed_value = R"(,"s-teluvia-uf-value":"30000.5")";
const std::string quellmar_setting = R"(,"quellmar":)" + quellmar;
// Built from the constants above it; objects in one source file are initialised in the order of
// their definition, so it has to stay below them.
const std::string billing_settings = vat + fixed_branch + fixed_value + quellmar_setting;

// Invoice 42 of branch 1 has April 2019 and May 2018 in its last twelve months; its March
// invoice has no rate and April 2018 is too old. Invoice 50 is of the fixed-UF branch, 51
// priced with a UF value of 0, 60 of a branch with no other invoice, 61 of a branch without
// discount.
const char* const seed_rows =
    "INSERT INTO enumerate (id, name, enumerate_id) VALUES (12, 'Santiago', NULL);"
    "INSERT INTO company (id, name, main_email, main_phone, rut, billing_chapter, billing_address, "
    "billing_city_id) VALUES (1, 'Teluvia', 'billing@teluvia.example', '+56 2 2345 6789', '76123456-0', "
    "'Energy', 'Av. Apoquindo 1000', 12);"
    "INSERT INTO branch (id, name, discount_factor, company_id) VALUES (1, 'Las Condes', 0.25, 1),"
    " (2, 'Quilicura', 0.1, 1), (3, 'Maipu', 0.5, 1), (4, 'No discount', 0, 1);"
    "INSERT INTO consumption_sector (id, name, branch_id) VALUES (1, 'Offices', 1);"
    "INSERT INTO electricity_rate (id, energy_rate, main_transmission_rate, public_service_rate,"
    " validity_start_date, validity_end_date) VALUES (1, 10.5, 2.25, 3.125, '2019-01-01', '2019-12-31');"
    "INSERT INTO uf (id, name, a_date, value) VALUES (1, 'UF 2019-05', '2019-05-01', 27000),"
    " (2, 'UF zero', '2019-05-01', 0);"
    "INSERT INTO customer_invoice (id, name, a_date, consumption_amount, uf_id, electricity_rate_id, "
    "branch_id) VALUES (42, 'May', '2019-05-10', 100, 1, 1, 1), (30, 'April', '2019-04-30', 50, 1, 1, 1),"
    " (27, 'March', '2019-03-15', 5, 1, NULL, 1), (29, 'Last May', '2018-05-01', 10, 1, 1, 1),"
    " (28, 'Too old', '2018-04-30', 1, 1, 1, 1), (50, 'Quilicura', '2019-05-10', 200, 1, 1, 2),"
    " (51, 'Zero UF', '2019-05-10', 100, 2, 1, 1), (60, 'Maipu', '2019-05-10', 10, 1, 1, 3),"
    " (61, 'No discount', '2019-05-10', 10, 1, 1, 4);"
    "INSERT INTO invoice (id, a_date, amount) VALUES (200, '2019-05-01', 5000);"
    "ALTER SEQUENCE invoice_id_seq RESTART WITH 201;"
    "ALTER SEQUENCE uf_id_seq RESTART WITH 100;"
    "ALTER SEQUENCE customer_invoice_id_seq RESTART WITH 100";

const std::vector<std::string> billing_tables = {"enumerate",
                                                 "company",
                                                 "distribution_company",
                                                 "branch",
                                                 "consumption_sector",
                                                 "electricity_rate",
                                                 "uf",
                                                 "invoice",
                                                 "electricity_invoice",
                                                 "customer_invoice"};

// The argument is inserted as raw JSON: a caller passes "\"42\"" for a text and "42" for a number.
std::string pdf_data_body(const std::string& argument) {
    return R"({"action":{"feature":"pdf_data","arg1":)" + argument + "}}";
}

// The related object a body names by its key alone: a new entity with that key.
std::string today() {
    // Taken in UTC and written by the same exporter that formats the API's dates, so that it can
    // be set beside the dates in an answer.
    return JSON_UTIL().date_to_api_export(DATE_TIME::now_utc().date());
}
// What an answer shows for a rate known by key alone: the key, zeros for the numbers and today for
// both dates, though the stored rate 1 has other values. The create does not load the linked row.
std::string rate_from_key() {
    return R"({"id":1,"energy_rate":0,"main_transmission_rate":0,"public_service_rate":0,)"
           R"("validity_start_date":")" +
           today() + R"(","validity_end_date":")" + today() + R"("})";
}

using test::violated;

// Every test starts the service on the seeded tables with the full settings. Expected keys depend
// on the restarted sequences: 100 for a new UF value or customer invoice, 201 for an invoice of
// either kind.
class BillingRestTest : public test::SERVICE_TABLES_TEST {
  protected:
    BillingRestTest() : SERVICE_TABLES_TEST(billing_tables, seed_rows, billing_settings) {}

    test::HTTP_ANSWER pdf_data(const std::string& argument) const {
        return request("POST", "/customer_invoice", pdf_data_body(argument));
    }
    // The service started anew with other settings, on the same tables.
    void restart_with(const std::string& settings) {
        // The old stack is ended before the new one is built. Assignment alone would construct the
        // second service while the first was still running.
        stack_.reset();
        stack_ = std::make_unique<test::SERVICE_STACK>(test::db_configuration_json("log/app.log", settings));
    }
};

TEST_F(BillingRestTest, UfValuesAreStoredReadUpdatedAndDeleted) {
    auto created = request("POST", "/uf", R"({"name":"UF 2019-06","a_date":"2019-06-01","value":27100.5})");
    ASSERT_EQ(created.status, 200) << created.body;
    // A create answers the bare object with its new key, while the GET by key wraps the object in
    // "content".
    EXPECT_EQ(created.body, R"({"id":100,"name":"UF 2019-06","a_date":"2019-06-01","value":27100.5})");
    EXPECT_EQ(request("GET", "/uf/100").body,
              R"({"content" : {"id":100,"name":"UF 2019-06","a_date":"2019-06-01","value":27100.5} })");

    auto updated =
        request("PUT", "/uf/100", R"({"id":100,"name":"UF June","a_date":"2019-06-02","value":27101})");
    // A successful update answers with an empty body, so the new values are checked in the table.
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body, "");
    EXPECT_EQ(query_rows("SELECT id, name, a_date::text, value FROM uf WHERE id = 100"),
              R"(100|"UF June"|"2019-06-02"|27101)");

    // A negative value ends the request and stores nothing; a fraction of one is a value.
    EXPECT_EQ(request("POST", "/uf", R"({"name":"bad","value":-1})").status, 500);
    // The key is 101, the one after the first create: the refused value in between used up no key
    // of the sequence.
    auto half = request("POST", "/uf", R"({"name":"half","a_date":"2019-06-03","value":0.5})");
    EXPECT_EQ(half.body, R"({"id":101,"name":"half","a_date":"2019-06-03","value":0.5})");
    EXPECT_EQ(query_rows("SELECT count(*) FROM uf WHERE name = 'bad'"), "0");

    EXPECT_EQ(request("DELETE", "/uf/100").status, 200);
    auto gone = request("GET", "/uf/100");
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(gone.body, "ODBC_ERROR:load_from_primary_key-> error, retreived items count were not 1 but 0");

    // The invoices priced by a UF, on its relationship path.
    auto invoices = request("GET", "/uf/customer_invoice/2");
    EXPECT_EQ(invoices.status, 200);
    EXPECT_EQ(invoices.body,
              R"([{"id":51,"name":"Zero UF","a_date":"2019-05-10","consumption_amount":100}])");
}

TEST_F(BillingRestTest, ElectricityInvoicesTakeTheirKeysFromTheInvoiceSequence) {
    auto created = request("POST", "/electricity_invoice",
                           R"({"a_date":"2019-05-31","amount":189720,"electricity_amount":1612,)"
                           R"("consumption_sector":{"id":1},"electricity_rate":{"id":1}})");
    ASSERT_EQ(created.status, 200) << created.body;
    // Both links are echoed from their keys: the sector's name is empty here, although the stored
    // sector 1 is called 'Offices'.
    EXPECT_EQ(created.body, R"({"id":201,"a_date":"2019-05-31","amount":189720,"electricity_amount":1612,)"
                            R"("consumption_sector":{"id":1,"name":""},"electricity_rate":)" +
                                rate_from_key() + "}");
    // The new key is read back with currval from the sequence of the invoice table, not from one
    // of electricity_invoice.
    EXPECT_NE(stack().system_log().find("SELECT currval(pg_get_serial_sequence('invoice','id'));"),
              std::string::npos);
    EXPECT_EQ(query_rows("SELECT id, a_date::text, amount, electricity_amount, consumption_sector_id, "
                         "electricity_rate_id FROM electricity_invoice"),
              R"(201|"2019-05-31"|189720|1612|1|1)");
    // One sequence for both tables.
    run_sql("INSERT INTO invoice (a_date, amount) VALUES ('2019-06-01', 1)");
    // The electricity invoice took 201, so the plain one gets 202; separate sequences would have
    // given 201 twice.
    EXPECT_EQ(query_rows("SELECT max(id) FROM invoice"), "202");

    EXPECT_EQ(request("GET", "/electricity_invoice/201").body,
              R"({"content" : {"id":201,"a_date":"2019-05-31","amount":189720,"electricity_amount":1612} })");
    // The body names no sector and no rate. An update without them leaves the stored links alone,
    // which is why the row still ends in 1|1.
    auto updated = request("PUT", "/electricity_invoice/201",
                           R"({"id":201,"a_date":"2019-06-30","amount":1,"electricity_amount":2})");
    EXPECT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(query_rows("SELECT id, a_date::text, amount, electricity_amount, consumption_sector_id, "
                         "electricity_rate_id FROM electricity_invoice"),
              R"(201|"2019-06-30"|1|2|1|1)");
    // One-to-one links have no path of their own.
    EXPECT_EQ(request("GET", "/electricity_invoice/consumption_sector/201").status, 404);
    // A negative amount wraps round as an unsigned number that no column holds: refused, nothing stored.
    EXPECT_EQ(request("POST", "/electricity_invoice", R"({"amount":-1})").status, 500);
    EXPECT_EQ(query_rows("SELECT count(*) FROM electricity_invoice"), "1");

    EXPECT_EQ(request("DELETE", "/electricity_invoice/201").status, 200);
    EXPECT_EQ(request("GET", "/electricity_invoice/201").status, 500);
    // The two rows are the seeded 200 and the 202 inserted above.
    EXPECT_EQ(query_rows("SELECT count(*) FROM invoice"), "2");  // the plain invoices stay
}

TEST_F(BillingRestTest, CustomerInvoicesAreStoredWithTheirLinksAndServedOnTheirPaths) {
    auto created = request("POST", "/customer_invoice",
                           R"({"name":"June","a_date":"2019-06-30","consumption_amount":120.5,)"
                           R"("uf":{"id":1},"electricity_rate":{"id":1},"branch":{"id":1}})");
    ASSERT_EQ(created.status, 200) << created.body;
    // The three related objects hold their keys and default values: an empty name, a UF value of
    // 0, a discount of 0. None of the seeded figures appear.
    EXPECT_EQ(created.body, R"({"id":100,"name":"June","a_date":"2019-06-30","consumption_amount":120.5,)"
                            R"("uf":{"id":1,"name":"","a_date":")" +
                                today() + R"(","value":0},"electricity_rate":)" + rate_from_key() +
                                R"(,"branch":{"id":1,"name":"","discount_factor":0}})");
    // The link columns precede DEFAULT and the mapped fields, and all three are keys taken from
    // the nested objects.
    EXPECT_NE(stack().system_log().find(
                  "INSERT INTO customer_invoice(uf_id,electricity_rate_id,branch_id,id,name,a_date,"
                  "consumption_amount) VALUES (1,1,1,DEFAULT,'June','2019-06-30',120.5);"),
              std::string::npos);
    EXPECT_EQ(request("GET", "/customer_invoice/100").body,
              R"({"content" : {"id":100,"name":"June","a_date":"2019-06-30","consumption_amount":120.5} })");
    // A many-to-one path answers the keyed invoice itself, as a list.
    EXPECT_EQ(request("GET", "/customer_invoice/branch/100").body,
              R"([{"id":100,"name":"June","a_date":"2019-06-30","consumption_amount":120.5}])");

    // Like the electricity invoice, this one is updated without links and must keep its three
    // keys. The comma in the new name checks that it stays one value in the statement.
    EXPECT_EQ(request("PUT", "/customer_invoice/100",
                      R"({"id":100,"name":"June, fixed","a_date":"2019-06-29","consumption_amount":121})")
                  .status,
              200);
    EXPECT_EQ(
        query_rows("SELECT name, a_date::text, consumption_amount, uf_id, electricity_rate_id, branch_id "
                   "FROM customer_invoice WHERE id = 100"),
        R"("June, fixed"|"2019-06-29"|121|1|1|1)");
    EXPECT_EQ(request("DELETE", "/customer_invoice/100").status, 200);
    EXPECT_EQ(query_rows("SELECT count(*) FROM customer_invoice WHERE id = 100"), "0");
}

TEST_F(BillingRestTest, PrintDataOfAnInvoiceWithItsCompanyFiguresAndLastMonths) {
    // The rates add up to 10.5 + 2.25 + 3.125 = 15.875, the distribution_company_price. The
    // discount of 0.25 leaves 15.875 * 0.75 = 11.90625 as clp_kwh; divided by 27000 that is
    // uf_kwh, and times 100 it is the 1190.625 before VAT. VAT is slightly below 226.21875 because
    // 0.19 is held in 32 bits. The history's discounts are amount * 15.875 * 0.25, so 50 gives
    // 198.4375. The due date is the 15th of the next month.
    const std::string expected =
        R"({"id":42,"name":"May","a_date":"2019-05-10","consumption_amount":100,)"
        R"("uf":{"id":1,"name":"UF 2019-05","a_date":"2019-05-01","value":27000},)"
        R"("electricity_rate":{"id":1,"energy_rate":10.5,"main_transmission_rate":2.25,"public_service_rate":3.125,)"
        R"("validity_start_date":"2019-01-01","validity_end_date":"2019-12-31"},)"
        R"("branch":{"id":1,"name":"Las Condes","discount_factor":0.25},)"
        R"("company":{"id":1,"name":"Teluvia","main_email":"billing@teluvia.example","main_phone":"+56 2 2345 6789",)"
        R"("rut":"76123456-0","billing_chapter":"Energy","billing_address":"Av. Apoquindo 1000",)"
        R"("billing_city":{"id":12,"name":"Santiago"}},)"
        R"("uf_kwh":0.00044097222222222221,"clp_uf":27000,"clp_kwh":11.90625,"total_without_vat":1190.625,)"
        R"("total_vat":226.21874716132879,"total_with_vat":1416.8437471613288,"distribution_company_price":15.875,)"
        R"("due_date":"2019-06-15",)"
        R"("last_months_generation":[{"2019-04-30":{"consumption_amount":50,"zem_discount":198.4375}},)"
        R"({"2018-05-01":{"consumption_amount":10,"zem_discount":39.6875}}],)"
        R"("quellmar":)" +
        quellmar + "}";
    // The key as a text or as a number.
    for (const char* key : {"\"42\"", "42"}) {
        // Both forms of the key must lead to the same body, compared in full, including the order
        // of the members.
        SCOPED_TRACE(key);
        auto answer = pdf_data(key);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(*answer.header("Content-Type"), "application/json");
        EXPECT_EQ(answer.body, expected);
    }
}

TEST_F(BillingRestTest, PrintDataEdgeCases) {
    // Branch 2 takes 15.875 * 0.9 = 14.2875 per kWh; the expected 14.2874996... shows the factor
    // 0.9 held in 32 bits. Dividing by the configured 30000.5 gives uf_kwh. With a UF value of 0
    // that division is infinite, while clp_kwh does not depend on it and stays 11.90625.
    const struct {
        const char* label;
        const char* key;
        int status;
        std::string part;  // a part of the body
    } cases[] = {
        // Priced with the configured value, not its linked UF (which it shows all the same).
        {"fixed-UF branch", "50", 200,
         R"("uf":{"id":1,"name":"UF 2019-05","a_date":"2019-05-01","value":27000},)"},
        {"fixed-UF branch", "50", 200,
         R"("uf_kwh":0.00047624205001618324,"clp_uf":30000.5,"clp_kwh":14.287499621510506,)"
         R"("total_without_vat":2857.4999243021011,"total_vat":542.92497880458848,)"},
        // A UF value of 0: an infinite figure has no JSON number, it is written null.
        {"UF value 0", "51", 200, R"("uf_kwh":null,"clp_uf":0,"clp_kwh":11.90625,)"},
        {"no earlier invoice", "60", 200,
         R"("due_date":"2019-06-15","last_months_generation":[],"quellmar":)"},
        // A branch discount of 0 fails the factor's bound.
        {"no discount", "61", 500, violated("Postcondition", "Result <= 100 and Result > 0")},
        // No invoice with the key, or none with its UF, rate and branch: no result, an empty list.
        {"no invoice", "99", 200, "[]"},
        {"invoice without rate", "27", 200, "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto answer = pdf_data(c.key);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_NE(answer.body.find(c.part), std::string::npos) << answer.body;
    }
    // Compared whole, since the search in the loop would also find "[]" inside a longer body, such
    // as one with an empty last_months_generation.
    EXPECT_EQ(pdf_data("99").body, "[]");
    EXPECT_EQ(pdf_data("27").body, "[]");
}

TEST_F(BillingRestTest, BadArgumentsEndTheRequestAndTheServiceGoesOn) {
    // The argument must be a single positive integer that fits 32 bits. The number 4294967338 is
    // 2^32 + 42: cut to 32 bits it would become 42 and print a stored invoice, so it has to be
    // refused instead.
    const struct {
        std::string body;
        std::string violation;
    } cases[] = {
        {R"({"action":{"feature":"pdf_data"}})", violated("Precondition", "valid_arguments")},
        {R"({"action":{"feature":"pdf_data","arg1":"42","arg2":"1"}})",
         violated("Precondition", "valid_arguments")},
        {pdf_data_body("\"0\""), violated("Precondition", "first_argument_is_integer")},
        {pdf_data_body("\"-42\""), violated("Precondition", "first_argument_is_integer")},
        {pdf_data_body("\"forty-two\""), violated("Precondition", "first_argument_is_integer")},
        {pdf_data_body("\"42 OR 1=1\""), violated("Precondition", "first_argument_is_integer")},
        {pdf_data_body("4294967338"), violated("Precondition", "first_argument_is_integer")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto answer = request("POST", "/customer_invoice", c.body);
        EXPECT_EQ(answer.status, 500);
        EXPECT_NE(answer.body.find(c.violation), std::string::npos) << answer.body;
    }
    // A valid request after the refused ones shows that the same service still answers, and the
    // nine seeded invoices are still there.
    EXPECT_EQ(pdf_data("\"42\"").status, 200);
    EXPECT_EQ(query_rows("SELECT count(*) FROM customer_invoice"), "9");
}

TEST_F(BillingRestTest, MissingOrBadSettingsEndThePrintDataRequest) {
    // Each case leaves out or spoils one setting and keeps the rest, so the expected violation can
    // come only from that one. Invoice 42 is of branch 1 and 50 of branch 2, the fixed-UF branch.
    // The branch setting is needed even for 42, because the service must first know whether the
    // invoice's branch is that one.
    const struct {
        const char* label;
        std::string settings;
        const char* key;
        int status;
        std::string violation;
    } cases[] = {
        {"no fixed-UF branch", vat + fixed_value + quellmar_setting, "42", 500,
         violated("Precondition", "attached {")},
        {"fixed-UF branch not an integer",
         vat + R"(,"s-teluvia-branch-pk":"two")" + fixed_value + quellmar_setting, "42", 500,
         violated("Precondition", "is_integer_64")},
        // The fixed value is read only for the fixed-UF branch.
        {"no fixed value, other branch", vat + fixed_branch + quellmar_setting, "42", 200, ""},
        {"no fixed value, fixed-UF branch", vat + fixed_branch + quellmar_setting, "50", 500,
         violated("Precondition", "is_san_teluvia implies attached {")},
        {"negative fixed value", vat + fixed_branch + R"(,"s-teluvia-uf-value":"-1")" + quellmar_setting,
         "50", 500, violated("Precondition", "valid_value (v)")},
        {"fixed value not a number",
         vat + fixed_branch + R"(,"s-teluvia-uf-value":"many")" + quellmar_setting, "50", 500,
         violated("Precondition", "represents_a_double")},
        {"no VAT", fixed_branch + fixed_value + quellmar_setting, "42", 500,
         violated("Precondition", "attached app_instance")},
        {"VAT not a number", R"(,"vat-value":"19%")" + fixed_branch + fixed_value + quellmar_setting, "42",
         500, violated("Precondition", "represents_a_real")},
        {"no quellmar object", vat + fixed_branch + fixed_value, "42", 500,
         violated("Precondition", "attached configuration_object")},
        {"quellmar not an object", vat + fixed_branch + fixed_value + R"(,"quellmar":"Quellmar")", "42", 500,
         violated("Precondition", "attached configuration_object")},
        // A branch discount of 0 fails the factor's bound.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Settings are given to the service when it is started, so each case needs a start of its
        // own; the tables are kept.
        restart_with(c.settings);
        auto answer = pdf_data(c.key);
        EXPECT_EQ(answer.status, c.status);
        // The case that succeeds has an empty violation, which find() reports at position 0, so
        // this check passes for it and the status decides.
        EXPECT_NE(answer.body.find(c.violation), std::string::npos) << answer.body;
    }
    // The line written when the fixed-UF branch setting is missing.
    restart_with(vat + fixed_value + quellmar_setting);
    // The answer is ignored here, as the first case above has already checked it; the request is
    // made for the line it leaves in the log.
    pdf_data("42");
    EXPECT_NE(
        stack().system_log().find("(CUSTOMER_INVOICE):Key s-teluvia-branch-pk not found into json file"),
        std::string::npos);
}

// ---- The README's print data example on the run command's sample rows and configuration

// The settings object of the sample configuration's environment.
JSON_VALUE sample_configuration_settings() {
    std::ifstream in(std::string(EWF_SOURCE_DIR) + "/deploy/ewf_entities.sample.json");
    std::stringstream text;
    text << in.rdbuf();
    JSON_VALUE root = JSON_PARSER::parse(text.str()).take_root();
    // The settings are found in two steps: current_system.environment holds a name, and the root
    // member of that name holds the settings. A step that finds nothing leads to an empty object.
    const JSON_VALUE* current = root.member("current_system");
    const std::string* environment = current == nullptr ? nullptr : current->string_member("environment");
    const JSON_VALUE* settings = environment == nullptr ? nullptr : root.member(*environment);
    // Returned as a copy, because root, which owns the value, ends with this function.
    return settings == nullptr ? JSON_VALUE::object() : *settings;
}

// The settings that the print data reads, as the sample configuration writes them.
std::string sample_billing_settings() {
    const JSON_VALUE settings = sample_configuration_settings();
    std::string members;
    // A key missing from the sample is skipped, so the service sees it as not configured. The
    // leading commas match the hand-written fragments above.
    for (const char* key : {"vat-value", "s-teluvia-branch-pk", "s-teluvia-uf-value", "quellmar"}) {
        if (const JSON_VALUE* value = settings.member(key))
            members += ",\"" + std::string(key) + "\":" + to_json_text(*value);
    }
    return members;
}

// An empty text means that the sample has no such object. The test asserts on this first, so a
// changed sample is reported as such and not as a wrong answer.
std::string sample_quellmar() {
    const JSON_VALUE settings = sample_configuration_settings();
    const JSON_VALUE* object = settings.member("quellmar");
    return object == nullptr ? "" : to_json_text(*object);
}

// Every table with the whole of db/sample_data.sql, the service configured as the sample is.
class SampleInvoicesTest : public test::SERVICE_TABLES_TEST {
  protected:
    // Uses every table of the schema, since the sample rows are not limited to the billing tables.
    SampleInvoicesTest()
        : SERVICE_TABLES_TEST(test::schema_table_names(), test::db_file_text("sample_data.sql"),
                              sample_billing_settings()) {}
};

TEST_F(SampleInvoicesTest, PrintDataOfTheReadmeExample) {
    // Invoice 13 pays 109.25 * 0.95 = 103.7875 per kWh, divided by its linked UF value 38416.5 for
    // uf_kwh; times 1612.5 that is about 167357.34 before VAT. Invoice 14 pays 109.25 * 0.9 =
    // 98.325, divided by the configured 38000, though it shows the same linked UF. The small
    // differences from these round figures come from discount factors held in 32 bits. Changing
    // the sample rows or the sample configuration means working these texts out again.
    const struct {
        const char* key;
        std::string invoice;  // the start: the invoice with its linked UF
        std::string figures;  // from "uf_kwh" to the history
        std::size_t months;
    } cases[] = {
        // Branch 1, discount 0.05, priced with its linked UF; the twelve months of 2024 before it.
        {"13",
         R"({"id":13,"name":"Las Condes 2025-01","a_date":"2025-01-31","consumption_amount":1612.5,)"
         R"("uf":{"id":4,"name":"UF 2024-12","a_date":"2024-12-31","value":38416.5},)",
         R"("uf_kwh":0.0027016385849215445,"clp_uf":38416.5,"clp_kwh":103.78749869763851,)"
         R"("total_without_vat":167357.3416499421,"total_vat":31797.894514478005,)"
         R"("total_with_vat":199155.23616442012,"distribution_company_price":109.25,"due_date":"2025-02-15",)"
         R"("last_months_generation":[{"2024-12-31":{"consumption_amount":1533.25,"zem_discount":8375.3782498028595}},)",
         12},
        // Branch 2, discount 0.1, priced with the fixed UF value of the configuration.
        {"14",
         R"({"id":14,"name":"Quilicura 2025-01","a_date":"2025-01-31","consumption_amount":842.5,)"
         R"("uf":{"id":4,"name":"UF 2024-12","a_date":"2024-12-31","value":38416.5},)",
         R"("uf_kwh":0.0025874999314546587,"clp_uf":38000,"clp_kwh":98.324997395277023,)"
         R"("total_without_vat":82838.810305520892,"total_vat":15739.373760545855,)"
         R"("total_with_vat":98578.184066066751,"distribution_company_price":109.25,"due_date":"2025-02-15",)"
         R"("last_months_generation":[],)",
         0},
    };
    const std::string sample_object = sample_quellmar();
    ASSERT_FALSE(sample_object.empty()) << "the sample configuration has no \"quellmar\" object";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto answer = request("POST", "/customer_invoice", pdf_data_body(c.key));
        ASSERT_EQ(answer.status, 200) << answer.body;
        // The body is checked in parts: its start, the company, the figures, the number of months
        // and its end. The later months of the history are counted but not compared.
        EXPECT_TRUE(answer.body.starts_with(c.invoice)) << answer.body;
        EXPECT_NE(answer.body.find(R"("company":{"id":1,"name":"Teluvia",)"), std::string::npos)
            << answer.body;
        EXPECT_NE(answer.body.find(c.figures), std::string::npos) << answer.body;
        // Counts the history entries by the text that opens each one. The colon and brace matter:
        // the invoice's own consumption_amount follows a comma, so it is not counted.
        std::size_t months = 0;
        for (std::size_t at = answer.body.find(":{\"consumption_amount\":"); at != std::string::npos;
             at = answer.body.find(":{\"consumption_amount\":", at + 1))
            ++months;
        EXPECT_EQ(months, c.months);
        // The configured object closes the body and must appear exactly as the sample writes it,
        // followed by the outer brace alone.
        EXPECT_TRUE(answer.body.ends_with(R"("quellmar":)" + sample_object + "}")) << answer.body;
    }
}

}  // namespace
}  // namespace ewf
