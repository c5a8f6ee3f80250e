// The import report of a database service: an operation of every service, defined here with
// the events and enumerates it writes, so that the persistence layer includes nothing above it.
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_writer.hpp"
#include "reference/db_constants.hpp"
#include "reference/enumerate_db_service.hpp"
#include "reference/zem_event_db_service.hpp"

namespace ewf {

namespace {
// {"last_error": the error, "warnings": [the texts]}, each member only when there is something.
JSON_VALUE report_object(const FALLIBLE& outcome) {
    JSON_VALUE report = JSON_VALUE::object();
    if (outcome.has_error()) report.put("last_error", outcome.last_error()->to_json());
    JSON_VALUE warnings = JSON_VALUE::array();
    for (const std::string& warning : outcome.warnings()) warnings.push_back(JSON_VALUE::string(warning));
    if (!warnings.items().empty()) report.put("warnings", std::move(warnings));
    return report;
}
}  // namespace

void DB_SERVICE::add_zem_event_report(const std::string& title) {
    require(item() != nullptr, "attached item");
    require(!title.empty(), "title_not_empty");
    ZEM_ENVIRONMENT& registry = ZEM_ENVIRONMENT::app_instance();
    auto events =
        dynamic_cast<ZEM_EVENT_DB_SERVICE*>(&registry.db_service_from_entity_type(ZEM_EVENT::descriptor()));
    if (events == nullptr) {
        logger().write_error("import_from_zem_abb_csv-> Unable to locate zem_event_db_service");
        check(false, "unable_to_locate_zem_event_db_service");
    }
    ZEM_EVENT_REF event = make_entity<ZEM_EVENT>();
    const JSON_VALUE report = report_object(*this);
    if (!report.members().empty()) event->set_content(WIDE_TEXT{to_json_text(report)});
    event->set_title(title);
    auto enumerates =
        dynamic_cast<ENUMERATE_DB_SERVICE*>(&registry.db_service_from_entity_type(ENUMERATE::descriptor()));
    check(enumerates != nullptr, "should_not_happen");
    event->set_status(enumerates->enumerate_cash_from_name(warnings().empty() ? DB_CONSTANTS::info_status()
                                                                              : DB_CONSTANTS::warn_status()));
    if (dynamic_cast<const PK_DB_ENTITY*>(item().get()) != nullptr) event->add_entity(item());
    events->add_event(event);
}

}  // namespace ewf
