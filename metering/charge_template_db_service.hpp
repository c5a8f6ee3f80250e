#pragma once
// The database service of charge templates.
#include <memory>
#include <string>
#include <string_view>

#include "metering/charge_template.hpp"
#include "persistence/services/dedicated_db_service.hpp"

namespace ewf {

class CHARGE_TEMPLATE_DB_SERVICE : public DB_SERVICE {
  public:
    // Precondition "valid_db_connection"; postcondition "db_connection_setted".
    static std::unique_ptr<CHARGE_TEMPLATE_DB_SERVICE> make(DB_CONNECTION& connection) {
        return make_dedicated_db_service<CHARGE_TEMPLATE_DB_SERVICE>(connection);
    }

    std::string_view service_class_name() const override { return "CHARGE_TEMPLATE_DB_SERVICE"; }
    std::string class_for_logger() const override { return std::string(service_class_name()); }

  protected:
    CHARGE_TEMPLATE_DB_SERVICE() : DB_SERVICE(CHARGE_TEMPLATE::descriptor()) {}
    friend std::unique_ptr<CHARGE_TEMPLATE_DB_SERVICE> make_dedicated_db_service<CHARGE_TEMPLATE_DB_SERVICE>(
        DB_CONNECTION&);
};

}  // namespace ewf
