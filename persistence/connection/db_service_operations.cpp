/*
 * Runs the SQL of the database services through one selection object for queries and one change
 * object for writes, both made on the connection's session. make has to come first, since the
 * other methods use these objects and the connection. A row action is set before the query it is
 * meant for, and a write needs a unit of work attached to the connection. Both kinds of statement
 * leave their text in last_query_, from which the error messages are built.
 */
#include "persistence/connection/db_service_operations.hpp"

#include "persistence/connection/db_unit_of_work.hpp"
#include "persistence/sql/sql_echo.hpp"
#include "persistence/sql/sql_modify.hpp"
#include "persistence/sql/sql_query.hpp"
#include "platform/core/contract.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

void DB_SERVICE_OPERATIONS::make(DB_CONNECTION& connection) {
    require(connection.is_connected(), "valid_db_connection");
    last_query_.clear();
    db_connection_ = &connection;
    base_selection_ = std::make_unique<ODBC_SELECTION>(connection.session());
    base_update_ = std::make_unique<ODBC_CHANGE>(connection.session());
    default_create();
    base_selection_->set_trace(true);
    base_update_->set_trace(true);
    ensure(db_connection_ == &connection && db_connection_->is_connected(), "db_connection_setted");
}

void DB_SERVICE_OPERATIONS::set_base_selection_action(ODBC_ROW_ACTION& action) {
    require(valid_base_selection(), "valid_base_selection");
    base_selection_->set_action(action);
}

const ODBC_ROW& DB_SERVICE_OPERATIONS::cursor() const {
    require(valid_resultset(), "valid_resultset");
    check(base_selection_->cursor() != nullptr, "invalid_cursor_call");
    return *base_selection_->cursor();
}

void DB_SERVICE_OPERATIONS::execute_query(const SQL_QUERY& query) {
    last_query_ = query.to_sql();
    base_selection_->query(last_query_);
    // Made only when a log takes it: every query of every request passes here.
    logger().write_notice([&] { return "execute_query------->-" + sql_echo(last_query_) + "-"; });
    if (!base_selection_->status().is_ok()) {
        // Stored directly: only the error's creation is logged; the request ends here.
        assign_last_error(ZEM_ERROR::make<ODBC_ERROR>("Error while retreiving item from DB query not ok:" +
                                                      sql_echo(last_query_)));
        check(false, "error_not_happening");
    }
    base_selection_->load_result();
    base_selection_->terminate();
    // Renders the query a second time, so to_sql must give the same text on each call.
    ensure(last_query_ == query.to_sql(), "last_query.is_equal (a_query.to_sql)");
}

// Does not return: the error is recorded from the current status before the check, and the throw
// covers a check that comes back.
void DB_SERVICE_OPERATIONS::fail_update(const std::string& check_tag) {
    const ODBC_STATUS& status = base_update_->status();
    set_last_error(ZEM_ERROR::make<ODBC_ERROR>("Error updating qry:" + sql_echo(last_query_) +
                                               "-code:" + std::to_string(status.error_code()) +
                                               "-msg:" + bounded_echo(status.error_message())));
    check(false, check_tag);
    throw std::logic_error("unreachable");
}

void DB_SERVICE_OPERATIONS::execute_update(const SQL_MODIFY& statement) {
    last_query_ = statement.to_sql();
    // A change object still in error from an earlier statement stops the write before the unit of
    // work is begun.
    if (!base_update_->status().is_ok()) fail_update("error_not_happening");
    // Comes before the write so that the statement falls inside the unit. It runs for each update,
    // so begin has to accept repeated calls within one unit.
    db_connection_->unit_of_work().begin();
    base_update_->modify(last_query_);
    if (!base_update_->status().is_ok()) fail_update("base_update_is_ok_not_ok");
    std::string message = "Updated successfully";
    if (base_update_->is_affected_row_count_supported()) {
        // A statement that touched three rows gives "Updated successfully modified:3"; without row
        // counts the text stays bare and a warning is logged.
        message += " modified:" + std::to_string(base_update_->affected_row_count());
    } else {
        logger().write_warning("execute_update: is_affected_row_count_supported is False");
    }
    set_last_success_message(message);
    logger().write_information(
        [&] { return "execute_update->Success:" + message + " qry:" + sql_echo(last_query_); });
    if (!base_update_->status().warning_message().empty()) {
        logger().write_warning("execute_update:warning_message_32:" +
                               bounded_echo(base_update_->status().warning_message()));
    }
    ensure(last_query_ == statement.to_sql(), "last_query.is_equal (an_sql_modify.to_sql)");
}

}  // namespace ewf
