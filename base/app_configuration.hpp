#pragma once
// The process's settings, read once from one JSON file. It reports on standard output
// rather than logging, because the logger itself is configured from here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_value.hpp"

namespace ewf {

class DB_CONNECTION;

// The path compiled into the executable (test builds compile in their own).
std::string_view configuration_file_location();

class APP_CONFIGURATION {
  public:
    // The one instance, created on first use; a failed creation fails every later call too.
    static APP_CONFIGURATION& app_instance();

    static constexpr std::string_view api_date_time_format = "YYYY-[0]MM-[0]DD [0]hh:[0]mi:[0]ss";
    static constexpr std::string_view api_date_format = "YYYY-[0]MM-[0]DD";
    static constexpr std::string_view default_configuration_file_path = "/etc/opt/quellmar/ewf_entities.json";
    static constexpr std::string_view default_log_file_path = "application.log";
    static constexpr std::string_view current_system_json_key = "current_system";
    static constexpr std::string_view environment_json_key = "environment";
    static constexpr std::string_view prod_environment_name = "prod";
    static constexpr std::string_view dev_environment_name = "dev";
    static constexpr std::string_view test_environment_name = "test";
    static constexpr std::string_view default_log_level = "info";
    static constexpr std::string_view datasource_name_key = "datasource_name";
    static constexpr std::string_view datasource_username_key = "datasource_username";
    static constexpr std::string_view datasource_password_key = "datasource_password";
    static constexpr std::string_view listening_port_key = "ewf_listening_port";
    static constexpr std::string_view log_file_path_key = "log_file_path";
    static constexpr std::string_view default_selected_key_prefix = "default_selected_";
    static constexpr std::string_view logger_level_key = "logger_level";
    static constexpr std::string_view import_folder_key = "import_folder";
    static constexpr std::string_view import_max_readings_key = "import_max_readings";
    // About 1 GB of peak memory for the largest import.
    static constexpr std::int64_t default_import_max_readings = 1000000;

    static bool valid_application_environment(std::string_view name);

    const std::string& log_level() const { return log_level_; }
    const std::string& log_file_path() const { return log_file_path_; }
    const std::string& configuration_file_path() const { return configuration_file_path_; }
    const std::string& application_environment() const { return application_environment_; }
    bool application_environment_is_setted() const { return application_environment_is_setted_; }
    int application_port() const { return application_port_; }
    const JSON_VALUE* configuration_general_json_obj() const { return configuration_general_json_obj_.get(); }

    std::optional<std::string> configuration_value(std::string_view key) const;
    const JSON_VALUE* configuration_object(std::string_view key) const;
    const JSON_VALUE& quellmar_json_o() const;
    std::optional<std::string> selected_entity_primary_key(std::string_view name) const;
    static float vat();
    // The folder that every file import reads from; none when it is not set.
    std::optional<std::string> import_folder() const;
    // The most readings one import may make. Precondition "import_max_readings_is_positive".
    std::int64_t import_max_readings() const;
    // Why the setting "import_max_readings" cannot bound imports; none when it is a positive integer
    // or missing (then the default holds). Start-up asks it once, so that no import meets it.
    std::optional<std::string> import_max_readings_problem() const;

    const std::string& current_db_schema() const;
    bool is_prod() const;
    bool is_test() const;
    bool is_development() const;
    static constexpr std::string_view application_verbose = "yes";
    static constexpr bool trace_enabled = true;

    // The process's connection: made on first use, connected whenever it is handed out.
    // Defined with DB_CONNECTION (persistence), so that this layer knows nothing of it.
    DB_CONNECTION& db_connection();

    ~APP_CONFIGURATION();
    APP_CONFIGURATION(const APP_CONFIGURATION&) = delete;
    APP_CONFIGURATION& operator=(const APP_CONFIGURATION&) = delete;

    // Creation from a given file, for the one instance and for tests of its reports.
    static std::unique_ptr<APP_CONFIGURATION> make_from_file(std::string path);

  private:
    APP_CONFIGURATION() = default;
    void default_create(std::string path);
    void set_configuration_general_obj();
    void set_application_environment();
    void set_logger_level();
    void set_application_port();
    void set_log_file_path();
    void check_invariant() const;
    const JSON_VALUE& environment_object() const;

    std::string log_level_;
    std::unique_ptr<JSON_VALUE> configuration_general_json_obj_;
    std::string application_environment_{dev_environment_name};
    std::string log_file_path_;
    std::string configuration_file_path_;
    // Shared: its deleter is fixed where the connection is made, where the type is complete.
    std::shared_ptr<DB_CONNECTION> db_connection_;
    bool application_environment_is_setted_ = false;
    int application_port_ = 0;
};

}  // namespace ewf
