/*
 * Opens the process's database connection from the configuration, and opens it again on demand.
 * APP_CONFIGURATION::db_connection calls connect whenever there is no live connection; connect
 * logs in, connects the session and ends with set_used_schema, which disconnects again if the
 * schema cannot be set. The pointer to the attached unit of work is not owned, and neither
 * connecting nor disconnecting changes it.
 */
#include "persistence/connection/db_connection.hpp"

#include <stdexcept>

#include "base/app_configuration.hpp"
#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_session.hpp"

namespace ewf {

DB_CONNECTION::DB_CONNECTION() {
    default_create_fallible();
}

void DB_CONNECTION::fail_missing_setting(const std::string& message) const {
    logger().write_error(message);
    throw std::runtime_error(message);
}

void DB_CONNECTION::connect() {
    const APP_CONFIGURATION& configuration = APP_CONFIGURATION::app_instance();
    std::optional<std::string> source =
        configuration.configuration_value(APP_CONFIGURATION::datasource_name_key);
    if (!source)
        fail_missing_setting(std::string(APP_CONFIGURATION::datasource_name_key) +
                             " not found into configuration file");
    logger().write_debug("connect->setting datasource with:" + *source);
    application_.set_data_source(*source);

    std::optional<std::string> user =
        configuration.configuration_value(APP_CONFIGURATION::datasource_username_key);
    std::optional<std::string> password;
    // The password is looked up only when there is a user name; whichever of the two is absent,
    // the same message names both keys.
    if (user) password = configuration.configuration_value(APP_CONFIGURATION::datasource_password_key);
    if (!user || !password) {
        fail_missing_setting(std::string(APP_CONFIGURATION::datasource_username_key) + "|" +
                             std::string(APP_CONFIGURATION::datasource_password_key) +
                             " not found into configuration file");
    }
    application_.login(*user, *password);
    // One session for the process: the control made at the first connect keeps serving it.
    if (!session_control_) {
        // Done once only, together with the control: a later connect logs in with the settings
        // read anew but keeps the control built on the first session.
        application_.set_base();
        session_control_ = std::make_unique<ODBC_SESSION_CONTROL>(application_.session());
    }
    if (APP_CONFIGURATION::trace_enabled) session_control_->set_trace(true);
    if (!session_control_->is_connected()) {
        logger().write_information(
            "connect->connecting session_control for DB_CONNECTION, it wasn't connected");
        session_control_->connect();
    }
    // set_used_schema has the connection as its precondition, so a connect that left the session
    // closed is stopped here, before any statement is built.
    check(is_connected(), "is_connected");
    set_used_schema();
    ensure(is_connected(), "is_connected");
}

bool DB_CONNECTION::is_connected() const {
    return session_control_ && session_control_->is_connected();
}

std::shared_ptr<ODBC_SESSION> DB_CONNECTION::session() const {
    return application_.session();
}

void DB_CONNECTION::set_used_schema() {
    require(is_connected(), "is_connected");
    const std::string text =
        "SET search_path TO " + APP_CONFIGURATION::app_instance().current_db_schema() + ";";
    ODBC_CHANGE change(session());
    // Reads the status when called, not when defined, so the same text serves a change object that
    // was bad from the start and a statement that failed.
    auto record_error = [&] {
        set_last_error(ZEM_ERROR::make<ODBC_ERROR>("Error updating qry:" + text +
                                                   "-code:" + std::to_string(change.status().error_code()) +
                                                   "-msg:" + change.status().error_message()));
    };
    if (change.status().is_ok()) {
        change.modify(text);
        if (change.status().is_ok()) {
            std::string message = "set_used_schema with (" + text + ")=> Updated successfully";
            if (change.is_affected_row_count_supported()) {
                message += " modified:" + std::to_string(change.affected_row_count());
            } else {
                logger().write_warning("set_used_schema: is_affected_row_count_supported is False");
            }
            set_last_success_message(message);
            logger().write_information("set_used_schema->Success:" + message + " qry:" + text);
        } else {
            record_error();
        }
        if (!change.status().warning_message().empty()) {
            logger().write_warning("set_used_schema:warning_message_32:" + change.status().warning_message());
        }
    } else {
        record_error();
    }
    if (has_error() && is_connected()) {
        // No statement may run outside the configured schema: the next request connects anew.
        session_control_->disconnect();
    }
    // Still fails after the disconnect above, so connect does not end normally with a session
    // whose schema was not set.
    ensure(!has_error(), "not has_error");
}

void DB_CONNECTION::disconnect() {
    require(is_connected(), "is_connected");
    session_control_->disconnect();
    logger().write_information("DB Connection disconnected");
}

void DB_CONNECTION::attach(DB_UNIT_OF_WORK& work) {
    // Even the unit already attached is refused: it has to be detached before it can attach again.
    require(unit_of_work_ == nullptr, "no_other_unit_of_work");
    unit_of_work_ = &work;
}

void DB_CONNECTION::detach(DB_UNIT_OF_WORK& work) {
    // A unit other than the attached one changes nothing here, so a late detach cannot cut off its
    // successor.
    if (unit_of_work_ == &work) unit_of_work_ = nullptr;
}

DB_UNIT_OF_WORK& DB_CONNECTION::unit_of_work() const {
    require(unit_of_work_ != nullptr, "unit_of_work_attached");
    return *unit_of_work_;
}

std::string DB_CONNECTION::out() const {
    std::string text = FALLIBLE::out() + " DB_CONNECTION datasource:" + application_.data_source() +
                       " connected:" + (is_connected() ? "True" : "False");
    ensure(!text.empty(), "out_not_void");
    return text;
}

DB_CONNECTION& APP_CONFIGURATION::db_connection() {
    if (!db_connection_) {
        // Stored only once connected: a failed first connect leaves nothing behind.
        auto connection = std::make_shared<DB_CONNECTION>();
        connection->connect();
        db_connection_ = std::move(connection);
    } else if (!db_connection_->is_connected()) {
        // The same object is connected again, so references handed out earlier stay valid. If this
        // fails, the object stays stored but disconnected, and the next call tries anew.
        db_connection_->connect();
    }
    return *db_connection_;
}

}  // namespace ewf
