/*
 * Answers a print request by loading one invoice with its related entities, making it the current
 * item and building a single JSON object from it. The service's item and list are shared working
 * state: the monthly history runs further loads through this same service, so it saves both
 * beforehand and puts them back afterwards. The company is found through the registered branch and
 * company services, whose own lists are refilled on the way. After each load the first entry is
 * taken out as a shared pointer, which outlives the next refill.
 */
#include "reference/customer_invoice_db_service.hpp"

#include "base/app_configuration.hpp"
#include "base/json_util.hpp"
#include "base/zem_util.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/sql/date_constraint.hpp"
#include "persistence/sql/field_constraint.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_writer.hpp"
#include "reference/branch.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

namespace {
const std::string key_column(PK_DB_ENTITY::primary_key_field_name);

// The table is named because the key column has the same name for every entity keyed this way, and
// a request may bring in related entities as well.
std::shared_ptr<FIELD_CONSTRAINT> key_equals(const std::string& table, std::int64_t key) {
    return FIELD_CONSTRAINT::make(table, key_column, CONSTRAINT::equal_operator, FIELD_VALUE(key));
}

// The registered service of exactly that entity type.
DB_SERVICE& service_of(const ENTITY_TYPE& type) {
    DB_SERVICE& service = ZEM_ENVIRONMENT::app_instance().db_service_from_entity_type(type);
    // Descriptors are compared by address, which works because each is a single function-local
    // static. A service registered for a parent or derived type therefore fails here.
    check(&service.entity_type() == &type, "service_not_found");
    return service;
}

// The prototype gives access to the table name and relationship objects before any row is loaded.
// The reference cast throws std::bad_cast if the service holds another entity type.
template <typename Entity>
Entity& prototype_of(const DB_SERVICE& service) {
    return dynamic_cast<Entity&>(*service.item_prototype_ref());
}

// Null means either that the load found nothing or that the first entry is not an Entity, so
// callers must test the result.
template <typename Entity>
std::shared_ptr<Entity> first_loaded(const DB_SERVICE& service) {
    return service.items().empty() ? nullptr : std::dynamic_pointer_cast<Entity>(service.items().front());
}
}  // namespace

void CUSTOMER_INVOICE_DB_SERVICE::set_callable_features() {
    DB_SERVICE::set_callable_features();
    add_callable_feature(pdf_data_feature, this, &CUSTOMER_INVOICE_DB_SERVICE::pdf_data);
    ensure(!callable_features().empty(), "callable_features_created");
}

// ---- Print data

FEATURE_RESULT CUSTOMER_INVOICE_DB_SERVICE::pdf_data(REST_REQUEST& a_rest_request) {
    require(a_rest_request.has_request_feature(), "a_rest_request.has_request_feature");
    const std::vector<std::string>& arguments = a_rest_request.request_feature()->arguments();
    require(arguments.size() == 1, "valid_arguments");
    const std::optional<std::int32_t> key = ZEM_UTIL::integer_32_from_text(arguments.front());
    // Zero, negative numbers and text that gives no 32-bit integer are refused before any query is
    // made.
    require(key.has_value() && *key > 0, "first_argument_is_integer");
    load_invoice(*key);
    auto invoice = std::dynamic_pointer_cast<CUSTOMER_INVOICE>(item());
    if (!invoice) return std::monostate{};
    // The local shared pointer keeps the invoice alive while the history loads refill the
    // service's list.
    return print_data(*invoice);
}

void CUSTOMER_INVOICE_DB_SERVICE::load_invoice(std::int64_t a_key) {
    auto request = DB_REQUEST::default_create();
    request->constraints().push_back(key_equals(item_prototype()->table_name(), a_key));
    // Every relationship of the prototype is requested, because the figures printed later read the
    // UF, the rate and the branch from the loaded invoice.
    for (const RELATIONSHIP_REF& relationship : prototype_of<CUSTOMER_INVOICE>(*this).relationships()) {
        request->add_relationship_loadable_from_resultset(*relationship);
    }
    load_with_relationships(*request);
    if (ENTITY_REF first = first_loaded<CUSTOMER_INVOICE>(*this)) {
        set_item(first);
        // The invoice stays reachable as the current item, so emptying the list does not destroy
        // it.
        wipe_items();
    }
}

std::string CUSTOMER_INVOICE_DB_SERVICE::print_data(CUSTOMER_INVOICE& invoice) {
    // The invoice is written once: its JSON counts how deep it has been written.
    JSON_VALUE data = invoice.to_json();
    // The branch key is read from the loaded branch on the next line, so a missing branch must
    // stop the work here.
    check(invoice.branch_relationship().secondary() != nullptr, "belonging_company_not_found");
    data.put("company", company(invoice.branch_pk())->to_json());
    // Each figure is computed as its member is added, in this order.
    data.put("uf_kwh", JSON_VALUE::real(invoice.uf_for_kwh()));
    data.put("clp_uf", JSON_VALUE::real(invoice.uf()->item()));
    data.put("clp_kwh", JSON_VALUE::real(invoice.clp_for_kwh()));
    data.put("total_without_vat", JSON_VALUE::real(invoice.total_without_vat()));
    data.put("total_vat", JSON_VALUE::real(invoice.total_vat()));
    data.put("total_with_vat", JSON_VALUE::real(invoice.total_with_vat()));
    data.put("distribution_company_price", JSON_VALUE::real(invoice.distribution_company_price()));
    data.put("due_date", JSON_VALUE::string(JSON_UTIL().date_to_api_export(invoice.due_to_date())));
    // This step reads the current item, which must still be the invoice being printed.
    add_last_months_data(data);
    data.put("quellmar", APP_CONFIGURATION::app_instance().quellmar_json_o());
    return to_json_text(data);
}

// Two loads are needed. The first finds the branch with its company, of which only the key is
// used; the second loads that company again, this time with its billing city. Either one coming
// back empty fails with the same tag.
COMPANY_REF CUSTOMER_INVOICE_DB_SERVICE::company(std::int64_t a_branch_pk) {
    DB_SERVICE& branches = service_of(BRANCH::descriptor());
    auto branch_request = DB_REQUEST::default_create();
    branch_request->add_relationship_loadable_from_resultset(
        prototype_of<BRANCH>(branches).company_relationship());
    branch_request->constraints().push_back(key_equals(branches.item_prototype()->table_name(), a_branch_pk));
    branches.load_with_relationships(*branch_request);
    const BRANCH_REF branch = first_loaded<BRANCH>(branches);
    check(branch != nullptr && branch->company_relationship().secondary() != nullptr, "company_not_found");
    const std::int64_t company_pk =
        dynamic_cast<const PK_DB_ENTITY&>(*branch->company_relationship().secondary()).primary_key();

    DB_SERVICE& companies = service_of(COMPANY::descriptor());
    auto company_request = DB_REQUEST::default_create();
    company_request->add_relationship_loadable_from_resultset(
        prototype_of<COMPANY>(companies).billing_city_relationship());
    company_request->constraints().push_back(
        key_equals(companies.item_prototype()->table_name(), company_pk));
    companies.load_with_relationships(*company_request);
    COMPANY_REF result = first_loaded<COMPANY>(companies);
    check(result != nullptr, "company_not_found");
    return result;
}

// ---- Monthly history

void CUSTOMER_INVOICE_DB_SERVICE::add_last_months_data(JSON_VALUE& a_print_data) {
    require(item() != nullptr, "attached item as l_item1");
    const ENTITY_REF old_item = item();
    const std::shared_ptr<ENTITY_LIST> old_items = items_list();
    // The entries themselves are copied, since the monthly loads change the list that the saved
    // pointer refers to. The pointer only serves to confirm at the end that the list object is
    // still the same one.
    const ENTITY_LIST old_entries = items();
    const auto& invoice = dynamic_cast<const CUSTOMER_INVOICE&>(*old_item);

    JSON_VALUE history = JSON_VALUE::array();
    // Counting starts from day 1, so stepping back never meets a day the shorter month lacks. For
    // an invoice dated 31 March 2024 the loop visits February 2024 first and March 2023 last; the
    // invoice's own month is left out.
    DATE first_day(invoice.a_date().year(), invoice.a_date().month(), 1);
    for (int month = 0; month < months_of_history; ++month) {
        first_day = first_day.add_months(-1);
        const CUSTOMER_INVOICE_REF row = first_invoice_of_month(first_day, invoice.branch_pk());
        // A month without an invoice adds no element, so the array runs from newest to oldest and
        // may hold fewer than twelve.
        if (!row) continue;
        JSON_VALUE figures = JSON_VALUE::object();
        figures.put("consumption_amount", JSON_VALUE::real(row->consumption_amount().to_real_64()));
        figures.put("zem_discount", JSON_VALUE::real(row->zem_discount()));
        JSON_VALUE element = JSON_VALUE::object();
        // The row's own date is the member name, so each element is an object with a single dated
        // member.
        element.put(JSON_UTIL().date_to_api_export(row->a_date()), std::move(figures));
        history.push_back(std::move(element));
    }
    a_print_data.put("last_months_generation", std::move(history));

    *items_list() = old_entries;
    set_item(old_item);
    ensure(item() == old_item, "item = old item");
    ensure(items_list() == old_items && items().size() == old_entries.size(),
           "items = old items and then items.count = old items.count");
}

CUSTOMER_INVOICE_REF CUSTOMER_INVOICE_DB_SERVICE::first_invoice_of_month(const DATE& first_day,
                                                                         std::int64_t a_branch_pk) {
    // The interval ends on the month's real last day: for 1 February 2024 it runs to the 29th.
    const DATE last_day(first_day.year(), first_day.month(), first_day.days_in_month());
    CUSTOMER_INVOICE& prototype = prototype_of<CUSTOMER_INVOICE>(*this);
    auto request = DB_REQUEST::default_create();
    // Only the rate and the branch are requested, so a figure that reads the UF must not be asked
    // of the returned invoice.
    request->add_relationship_loadable_from_resultset(prototype.electricity_rate_relationship());
    request->add_relationship_loadable_from_resultset(prototype.branch_relationship());
    request->constraints().push_back(DATE_CONSTRAINT::make_from_interval(
        prototype.table_name(), DATE_TIME(first_day), DATE_TIME(last_day), "a_date"));
    request->constraints().push_back(FIELD_CONSTRAINT::make(
        std::nullopt, "branch_id", CONSTRAINT::equal_operator, FIELD_VALUE(a_branch_pk)));
    load_with_relationships(*request);
    // No order is asked for: the first row the database returns stands for the month.
    return first_loaded<CUSTOMER_INVOICE>(*this);
}

}  // namespace ewf
