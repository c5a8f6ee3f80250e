#pragma once
// The database service of customer invoices. Its feature "pdf_data" answers everything a
// printed invoice shows, as one JSON object: the invoice with its UF, rate and branch, the
// branch's company, the billing figures, the due date, the branch's last twelve months and the
// configuration's "quellmar" object.
#include <cstdint>
#include <memory>
#include <string_view>

#include "persistence/services/db_service.hpp"
#include "persistence/services/dedicated_db_service.hpp"
#include "platform/json/json_value.hpp"
#include "reference/company.hpp"
#include "reference/customer_invoice.hpp"

namespace ewf {

class CUSTOMER_INVOICE_DB_SERVICE : public DB_SERVICE {
  public:
    static constexpr std::string_view pdf_data_feature = "pdf_data";
    static constexpr int months_of_history = 12;

    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<CUSTOMER_INVOICE_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<CUSTOMER_INVOICE_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "CUSTOMER_INVOICE_DB_SERVICE"; }
    // Not a generic class: logs are named by the plain class name.
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // The print data of the invoice keyed by the only argument, as JSON text; no result when
    // no invoice (with its UF, rate and branch) has that key.
    FEATURE_RESULT pdf_data(REST_REQUEST& a_rest_request);
    // The company of the branch, loaded with its billing city.
    COMPANY_REF company(std::int64_t a_branch_pk);
    // Adds "last_months_generation" for the current `item`; `item` and `items` are left as found.
    void add_last_months_data(JSON_VALUE& a_print_data);

  protected:
    CUSTOMER_INVOICE_DB_SERVICE() : DB_SERVICE(CUSTOMER_INVOICE::descriptor()) {}
    friend std::unique_ptr<CUSTOMER_INVOICE_DB_SERVICE>
    make_dedicated_db_service<CUSTOMER_INVOICE_DB_SERVICE>(DB_CONNECTION&);

    void set_callable_features() override;

  private:
    void load_invoice(std::int64_t a_key);
    std::string print_data(CUSTOMER_INVOICE& invoice);
    // The first invoice of the branch dated within the month, with its rate and branch; none.
    CUSTOMER_INVOICE_REF first_invoice_of_month(const DATE& first_day, std::int64_t a_branch_pk);
};

}  // namespace ewf
