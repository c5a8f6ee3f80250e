/*
 * Loads the settings file once and answers questions about it from the parsed JSON kept in memory.
 * The top-level object "current_system" names an environment, and the settings come from the
 * top-level object of that name. With {"current_system": {"environment": "dev"}, "dev":
 * {"ewf_listening_port": 8080}} the port is 8080. Creation copies out the environment, log level,
 * port and log path; the other settings are looked up in the tree at each call, as text that the
 * caller's method converts.
 */
#include "base/app_configuration.hpp"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/zem_logger.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"

namespace ewf {

namespace {

// Reports go to standard output, flushed, so they interleave correctly with other outputs.
void report(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string true_false(bool value) {
    return value ? "True" : "False";
}

// A number setting as text: an integer literal by its digits, anything else by "%.17g".
std::string number_text(const JSON_VALUE& number) {
    if (number.is_integer_64()) return std::to_string(number.integer_64());
    return format_real_17g(number.real_64());
}

// A setting that is a string or a number, as text; none for the other kinds.
std::optional<std::string> scalar_text(const JSON_VALUE& value) {
    if (value.is_string()) return value.decoded();
    if (value.is_number()) return number_text(value);
    return std::nullopt;
}

// The entire text must be the number: "8080" gives 8080, while "", " 8080", "+8080" and "8080x"
// give none, as does a value too large for the type. "Whole" refers to the text, since `vat` uses
// this for a float.
template <typename Number>
std::optional<Number> parse_whole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Zero and negative numbers give none, just like text that is no integer. A JSON number 1e6
// passes, because `number_text` has already turned it into "1000000"; the JSON string "1e6" does
// not.
std::optional<std::int64_t> positive_whole(std::string_view text) {
    const std::optional<std::int64_t> number = parse_whole<std::int64_t>(text);
    if (!number || *number <= 0) return std::nullopt;
    return number;
}

}  // namespace

// The match is exact, so "Prod" is refused.
bool APP_CONFIGURATION::valid_application_environment(std::string_view name) {
    return name == prod_environment_name || name == dev_environment_name || name == test_environment_name;
}

APP_CONFIGURATION& APP_CONFIGURATION::app_instance() {
    // Made once; when making it failed, every later call fails the same way.
    static std::unique_ptr<APP_CONFIGURATION> instance;
    static std::exception_ptr failure;
    if (failure) std::rethrow_exception(failure);
    if (!instance) {
        try {
            instance = make_from_file(std::string(configuration_file_location()));
        } catch (...) {
            // Later calls rethrow this exception and do not read the file again.
            failure = std::current_exception();
            throw;
        }
    }
    return *instance;
}

std::unique_ptr<APP_CONFIGURATION> APP_CONFIGURATION::make_from_file(std::string path) {
    std::unique_ptr<APP_CONFIGURATION> configuration(new APP_CONFIGURATION());
    configuration->default_create(std::move(path));
    return configuration;
}

// The order counts. The file must be parsed before the environment can be read from it, and the
// environment must be known before the level, port and log path, because `configuration_value`
// looks in that environment's object.
void APP_CONFIGURATION::default_create(std::string path) {
    configuration_file_path_ = std::move(path);
    set_configuration_general_obj();
    set_application_environment();
    set_logger_level();
    set_application_port();
    set_log_file_path();
    ensure(configuration_general_json_obj_ != nullptr, "attached configuration_general_json_obj");
    check_invariant();
}

// `set_logger_level` stores the level as it stands in the file, so an unknown level is caught
// here, at the end of creation.
void APP_CONFIGURATION::check_invariant() const {
    invariant(valid_application_environment(application_environment_),
              "valid_application_environment (application_environment)");
    invariant(ZEM_LOGGER::valid_log_level(log_level_), "valid_log_level");
}

void APP_CONFIGURATION::set_configuration_general_obj() {
    if (configuration_general_json_obj_) return;
    const std::string& path = configuration_file_path_;
    // With an error code the file system calls return false instead of throwing, so a path that
    // cannot be examined counts as not existing.
    std::error_code ignored;
    bool exists = std::filesystem::exists(path, ignored);
    report("DEBUG: configuration_value->path of '" + path + "' exists:" + true_false(exists) + "\n");
    if (exists) {
        std::ifstream file(path, std::ios::binary);
        std::string text;
        if (file && std::filesystem::is_regular_file(path, ignored)) {
            text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        // A directory also exists and can even open as a stream, so being a regular file is tested
        // apart from the state of the stream.
        if (!file || file.bad() || !std::filesystem::is_regular_file(path, ignored)) {
            report("ERROR: could not read file '" + path + "'\n");
        } else {
            JSON_PARSER parser = JSON_PARSER::parse(text);
            report("DEBUG:configuration_value->l_json_parser.is_valid:" + true_false(parser.is_valid()) +
                   "\n");
            if (parser.is_valid() && parser.root().is_object()) {
                configuration_general_json_obj_ = std::make_unique<JSON_VALUE>(parser.take_root());
            } else {
                report("WARN:Could not read configuration file:" + path + " setting default values\n");
                check(false, "False");
            }
        }
    }
    // A missing or unreadable file is only reported above; it is this postcondition that it then
    // fails.
    ensure(configuration_general_json_obj_ != nullptr, "configuration_general_json_obj /= Void");
}

void APP_CONFIGURATION::set_application_environment() {
    require(configuration_general_json_obj_ != nullptr,
            "attached configuration_general_json_obj as l_conf_general_obj");
    const JSON_VALUE* current_system = configuration_general_json_obj_->member(current_system_json_key);
    require(current_system != nullptr && current_system->is_object(),
            "attached {JSON_OBJECT} l_conf_general_obj");
    const std::string* environment = current_system->string_member(environment_json_key);
    if (environment == nullptr) {
        report("ERROR: set_application_environment " + std::string(current_system_json_key) +
               " key not found into json file");
        check(false, "current_system_json_key_not_found");
    } else if (valid_application_environment(*environment)) {
        // The member starts as "dev", so its value alone does not show whether the file was read.
        // The flag below does, and the methods that depend on the environment require it.
        application_environment_ = *environment;
        application_environment_is_setted_ = true;
        report("INFO: set_application_environment->Found argument environment:" + application_environment_ +
               "\n");
    } else {
        report("ERROR: set_application_environment->configuration argument:--" +
               std::string(environment_json_key) + " is not a valid_application_environment:" + *environment +
               "\n");
        check(false, "False");
    }
    ensure(valid_application_environment(application_environment_),
           "valid_application_environment (application_environment)");
    ensure(application_environment_is_setted_, "application_environment_is_setted");
}

void APP_CONFIGURATION::set_logger_level() {
    require(configuration_general_json_obj_ != nullptr, "attached configuration_general_json_obj");
    log_level_ = default_log_level;
    std::optional<std::string> level = configuration_value(logger_level_key);
    // The level is mandatory, unlike the log file path: without the key, creation ends here and
    // the default assigned above is never used.
    if (!level) {
        throw std::runtime_error("set_logger_level->Unable to getenvironment from json_file:" +
                                 std::string(logger_level_key));
    }
    log_level_ = *level;
    report("INFO: set_logger_level->Found argument log_level:" + log_level_ + "\n");
}

void APP_CONFIGURATION::set_application_port() {
    require(application_environment_is_setted_, "application_environment_is_setted");
    std::optional<std::string> text = configuration_value(listening_port_key);
    // A missing key and a text that is no int both become none, so the one check below covers
    // both. The port may be written as 8080 or "8080"; 80.5 becomes the text "80.5" and fails.
    std::optional<int> port = text ? parse_whole<int>(*text) : std::nullopt;
    check(port.has_value(), "app_port_is_not_an_int");
    application_port_ = *port;
    report("DEBUG: Application port is:" + std::to_string(application_port_) + "\n");
}

void APP_CONFIGURATION::set_log_file_path() {
    require(configuration_general_json_obj_ != nullptr, "attached configuration_general_json_obj");
    // A missing key leaves this default in place.
    log_file_path_ = default_log_file_path;
    if (std::optional<std::string> path = configuration_value(log_file_path_key)) log_file_path_ = *path;
}

// The reference points into the JSON tree owned by this object and is valid as long as the
// configuration lives.
const JSON_VALUE& APP_CONFIGURATION::environment_object() const {
    require(application_environment_is_setted_, "application_environment_is_setted");
    require(configuration_general_json_obj_ != nullptr,
            "attached configuration_general_json_obj as l_conf_general_obj");
    const JSON_VALUE* settings = configuration_general_json_obj_->member(application_environment_);
    require(settings != nullptr && settings->is_object(), "attached {JSON_OBJECT} l_conf_general_obj");
    return *settings;
}

// None means only that the key is missing. A boolean, null, array or object under the key breaks
// the check "untreated_json_type" instead, so use `configuration_object` for objects. Apart from
// the password, each value found is printed at every call.
std::optional<std::string> APP_CONFIGURATION::configuration_value(std::string_view key) const {
    const JSON_VALUE* value = environment_object().member(key);
    if (value == nullptr) {
        report("WARN: Unavailable value '" + std::string(key) + "' into " + configuration_file_path_ + " \n");
        return std::nullopt;
    }
    const std::optional<std::string> text = scalar_text(*value);
    if (!text) {
        report("WARN:Value '" + std::string(key) + "' into " + configuration_file_path_ +
               " has not been treated as JSON_TYPE above  \n");
        check(false, "untreated_json_type");
    }
    // The password never reaches standard output.
    if (key != datasource_password_key)
        report("DEBUG:Got value from json key:" + std::string(key) + "=" + *text + "\n");
    return text;
}

// A value of the wrong kind is reported and gives null, as a missing key does; it breaks no
// contract here. The pointer refers into the tree, so the caller must not delete it.
const JSON_VALUE* APP_CONFIGURATION::configuration_object(std::string_view key) const {
    const JSON_VALUE* value = environment_object().member(key);
    if (value != nullptr && value->is_object()) return value;
    report("WARN: Unavailable value '" + std::string(key) + "' into " + configuration_file_path_ +
           (value != nullptr ? " NOT A JSON_OBJECT \n" : " \n"));
    return nullptr;
}

// The caller must know that the environment has an object under this key, since the result is
// dereferenced without another test.
const JSON_VALUE& APP_CONFIGURATION::quellmar_json_o() const {
    require([&] { return configuration_object("quellmar") != nullptr; }, "attached configuration_object");
    return *configuration_object("quellmar");
}

// The name is appended to the prefix, so "branch" reads the key "default_selected_branch".
std::optional<std::string> APP_CONFIGURATION::selected_entity_primary_key(std::string_view name) const {
    return configuration_value(std::string(default_selected_key_prefix) + std::string(name));
}

// Works on the process's instance and reads the setting anew at each call; a missing or
// non-numeric value breaks a precondition. A JSON 0.2 travels as the text "0.20000000000000001"
// and comes back as the float nearest to 0.2.
float APP_CONFIGURATION::vat() {
    require([] { return app_instance().configuration_value("vat-value").has_value(); },
            "attached app_instance");
    std::string text = *app_instance().configuration_value("vat-value");
    std::optional<float> rate = parse_whole<float>(text);
    require(rate.has_value(), "represents_a_real");
    return *rate;
}

std::optional<std::string> APP_CONFIGURATION::import_folder() const {
    return configuration_value(import_folder_key);
}

// Only a missing key gives the default of 1000000; a value such as 0 or "many" breaks the
// precondition and is not replaced by the default.
std::int64_t APP_CONFIGURATION::import_max_readings() const {
    const std::optional<std::string> text = configuration_value(import_max_readings_key);
    if (!text) return default_import_max_readings;
    const std::optional<std::int64_t> bound = positive_whole(*text);
    require(bound.has_value(), "import_max_readings_is_positive");
    return *bound;
}

std::optional<std::string> APP_CONFIGURATION::import_max_readings_problem() const {
    // Looks the value up directly, because `configuration_value` would break its check on a
    // boolean or null, where this method has to return a text. So true, 0, 1.5 and "abc" each
    // yield a problem, while 500 and "500" yield none.
    const JSON_VALUE* value = environment_object().member(import_max_readings_key);
    if (value == nullptr) return std::nullopt;
    const std::optional<std::string> text = scalar_text(*value);
    if (text && positive_whole(*text)) return std::nullopt;
    return "The setting \"" + std::string(import_max_readings_key) + "\" of the environment \"" +
           application_environment_ + "\" in " + configuration_file_path_ + " is " + to_json_text(*value) +
           ": it must be a positive integer, the most readings one import may make";
}

// The environment's name doubles as the name of the database schema, so it is "prod", "dev" or
// "test". The precondition keeps the initial "dev" from being taken for a configured one.
const std::string& APP_CONFIGURATION::current_db_schema() const {
    require(application_environment_is_setted_, "application_environment_is_setted");
    return application_environment_;
}

bool APP_CONFIGURATION::is_prod() const {
    return current_db_schema() == prod_environment_name;
}
bool APP_CONFIGURATION::is_test() const {
    return current_db_schema() == test_environment_name;
}
bool APP_CONFIGURATION::is_development() const {
    return current_db_schema() == dev_environment_name;
}

APP_CONFIGURATION::~APP_CONFIGURATION() = default;

}  // namespace ewf
