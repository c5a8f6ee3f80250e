#include "app/ewf_app.hpp"

#include <optional>
#include <stdexcept>

#include "app/ewf_app_execution.hpp"
#include "base/app_configuration.hpp"
#include "platform/file/proc_requirements.hpp"
#include "platform/web/wsf_fcgi_connector.hpp"
#include "platform/web/wsf_service_loop.hpp"

namespace ewf {

namespace {

// A problem found at start-up ends the process; main writes its text to standard error.
void refuse_start(const std::optional<std::string>& problem) {
    if (problem) throw std::runtime_error(*problem + "; the service does not start");
}

}  // namespace

void EWF_APP::make_and_launch() {
    EWF_APP app;
    app.initialize();
    app.launch();
}

void EWF_APP::initialize() {
    // The first log call of the process: it reads the configuration.
    logger().write_debug(" -------------------> EWF_APP Application initialize <------------------------");
    APP_CONFIGURATION& configuration = APP_CONFIGURATION::app_instance();
    refuse_unusable_settings(configuration);
    // Without /proc every import would fail and the memory return would stop unseen.
    refuse_start(PROC_REQUIREMENTS().problem());
    service_options_["port"] = configuration.application_port();
    if (APP_CONFIGURATION::trace_enabled) {
        service_options_["verbose"] = std::string(APP_CONFIGURATION::application_verbose);
    }
    logger().write_debug("listening_port:" + std::to_string(configuration.application_port()));
}

void EWF_APP::refuse_unusable_settings(const APP_CONFIGURATION& configuration) {
    refuse_start(configuration.import_max_readings_problem());
}

void EWF_APP::launch() {
    // The web server hands over the listening socket; the options name no port to open.
    WSF_FCGI_CONNECTOR connector;
    connector.run([](WSF_REQUEST& request, WSF_RESPONSE& response) -> std::unique_ptr<WSF_EXECUTION> {
        return EWF_APP_EXECUTION::make(request, response);
    });
}

}  // namespace ewf
