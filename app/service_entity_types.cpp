// The entity types that the service routes, in the order of their handlers and routes.
#include "app/routed_entity_type.hpp"
#include "reference/branch.hpp"
#include "reference/company.hpp"
#include "reference/consumption_sector.hpp"
#include "reference/customer_invoice.hpp"
#include "reference/customer_invoice_db_service.hpp"
#include "reference/distribution_company.hpp"
#include "reference/electricity_invoice.hpp"
#include "reference/electricity_rate.hpp"
#include "reference/enumerate.hpp"
#include "reference/enumerate_db_service.hpp"
#include "reference/uf.hpp"

namespace ewf {

const std::vector<ROUTED_ENTITY_TYPE>& service_entity_types() {
    static const std::vector<ROUTED_ENTITY_TYPE> types = {
        {&COMPANY::descriptor(), nullptr},
        {&BRANCH::descriptor(), nullptr},
        {&CONSUMPTION_SECTOR::descriptor(), nullptr},
        {&DISTRIBUTION_COMPANY::descriptor(), nullptr},
        {&ELECTRICITY_RATE::descriptor(), nullptr},
        {&ENUMERATE::descriptor(), &make_enumerate_db_service},
        {&ELECTRICITY_INVOICE::descriptor(), nullptr},
        {&UF::descriptor(), nullptr},
        {&CUSTOMER_INVOICE::descriptor(), &make_customer_invoice_db_service},
    };
    return types;
}

}  // namespace ewf
