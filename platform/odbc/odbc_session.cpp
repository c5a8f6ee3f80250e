#include "platform/odbc/odbc_session.hpp"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_diagnostics.hpp"
#include "platform/odbc/odbc_environment.hpp"
#include "platform/odbc/odbc_statement.hpp"
#include "platform/odbc/odbc_utf16.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {

// After a server restart the pool may hold one dead connection per session that was open
// before; each is found dead and dropped in turn, a fresh connection ends the search.
constexpr int dead_connection_retries = 3;

// Sent by the driver once per physical connection (psqlODBC's connection settings), not at each
// pooled connect: quote doubling protects literals only while it is on, whatever the role's or
// the database's default says.
constexpr std::u16string_view connection_settings = u"SET standard_conforming_strings TO on";
// A failed statement fails its whole transaction: the driver neither takes a savepoint before
// each statement (its default, which makes every statement of a long transaction a
// subtransaction of the server) nor rolls back on its own; the caller ends the transaction.
constexpr std::u16string_view rollback_level = u"7.4-0";
// Ending the server session makes the driver report the connection dead, and unixODBC drops a
// dead connection from its pool instead of handing it out again.
constexpr std::u16string_view end_of_server_session = u"SELECT pg_terminate_backend(pg_backend_pid())";

// The connection string: a value between braces may hold any character (a closing brace
// doubled); the data source and user name are taken as they stand by the driver manager and the
// driver, so they must not hold the characters that delimit attributes.
std::optional<std::u16string> connection_string(const std::u16string& data_source, const std::u16string& user,
                                                const std::u16string& password) {
    const auto plain = [](const std::u16string& text) {
        return text.find_first_of(u";{}") == std::u16string::npos;
    };
    if (!plain(data_source) || !plain(user)) return std::nullopt;
    std::u16string text;
    // Room for all of it at once: no copy of the password is left behind in freed memory.
    text.reserve(data_source.size() + user.size() + 2 * password.size() + connection_settings.size() +
                 rollback_level.size() + 60);
    text += u"DSN=";
    text += data_source;
    text += u";UID=";
    text += user;
    text += u";PWD={";
    for (const char16_t unit : password) {
        text += unit;
        if (unit == u'}') text += u'}';
    }
    text += u"};ConnSettings={";
    text += connection_settings;
    text += u"};Protocol=";
    text += rollback_level;
    return text;
}

std::vector<SQLWCHAR> to_wide(std::u16string_view text) {
    std::vector<SQLWCHAR> wide(text.begin(), text.end());
    wide.push_back(0);  // a valid pointer also for the empty text; lengths are passed explicitly
    return wide;
}

// Sends `text` on its own statement, ignoring the outcome: the statements of the session's own
// housekeeping are neither traced nor reported.
void send_quietly(SQLHDBC connection, std::u16string_view text) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement))) return;
    std::vector<SQLWCHAR> wide = to_wide(text);
    SQLExecDirectW(statement, wide.data(), static_cast<SQLINTEGER>(text.size()));
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

bool driver_reports_dead(SQLHDBC connection) {
    SQLULEN dead = SQL_CD_FALSE;  // drivers may write only the low 32 bits
    const SQLRETURN rc =
        SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr);
    return SQL_SUCCEEDED(rc) && static_cast<SQLUINTEGER>(dead) == SQL_CD_TRUE;
}

}  // namespace

ODBC_SESSION::ODBC_SESSION(std::string data_source, std::string user, ODBC_SECRET password,
                           ODBC_CONNECTION_POOLING pooling)
    : data_source_(std::move(data_source)),
      user_(std::move(user)),
      password_(std::move(password)),
      pooling_(pooling) {}

ODBC_SESSION::~ODBC_SESSION() {
    if (is_connected()) close_connection();
}

void ODBC_SESSION::connect() {
    require(!is_connected(), "not_connected");
    status_.reset();
    broken_ = false;
    dead_connections_replaced_ = 0;
    try_connect();
}

void ODBC_SESSION::disconnect() {
    require(is_connected(), "is_connected");
    close_connection();
    status_.reset();
}

void ODBC_SESSION::begin_transaction() {
    require(is_connected(), "is_connected");
    if (in_transaction_) return;
    in_transaction_ = set_autocommit(false);
    transaction_failure_.reset();
}

std::optional<ODBC_DIAGNOSTICS> ODBC_SESSION::commit_transaction() {
    require(in_transaction_, "in_transaction");
    std::optional<ODBC_DIAGNOSTICS> failure = std::move(transaction_failure_);
    const auto connection = static_cast<SQLHDBC>(connection_);
    // The server takes a COMMIT of a failed transaction for a ROLLBACK without an error: that a
    // statement failed is known here only.
    if (!failure && !end_transaction(SQL_COMMIT)) {
        failure = ODBC_DIAGNOSTICS::read(SQL_HANDLE_DBC, connection);
        if (failure->reports_lost_connection()) broken_ = true;
        check_connection_dead();
    }
    if (failure) end_transaction(SQL_ROLLBACK);
    leave_transaction();
    return failure;
}

void ODBC_SESSION::rollback_transaction() {
    require(in_transaction_, "in_transaction");
    end_transaction(SQL_ROLLBACK);
    leave_transaction();
}

bool ODBC_SESSION::set_autocommit(bool on) {
    const auto value = static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
    return SQL_SUCCEEDED(SQLSetConnectAttr(static_cast<SQLHDBC>(connection_), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER));
}

bool ODBC_SESSION::try_connect() {
    const auto environment = static_cast<SQLHENV>(ODBC_ENVIRONMENT::handle(pooling_));
    if (environment == SQL_NULL_HENV) {
        fail(status_, -1, "the ODBC environment cannot be made", false);
        return false;
    }
    std::optional<std::u16string> name = ODBC_UTF16::from_utf8(data_source_);
    std::optional<std::u16string> user = ODBC_UTF16::from_utf8(user_);
    std::optional<std::u16string> password = ODBC_UTF16::from_utf8(password_.reveal());
    std::optional<std::u16string> text;
    if (name && user && password) text = connection_string(*name, *user, *password);
    if (password) ODBC_SECRET::wipe(*password);
    if (!text || text->size() > static_cast<std::size_t>(std::numeric_limits<SQLSMALLINT>::max())) {
        if (text) ODBC_SECRET::wipe(*text);
        // Says which part is wrong without echoing any of them.
        fail(status_, -1,
             "the data source, user or password is not valid UTF-8 or is too long, or the data source or "
             "user holds ';', '{' or '}'",
             false);
        return false;
    }

    const auto connection = static_cast<SQLHDBC>(ODBC_ENVIRONMENT::take_connection_handle(pooling_));
    if (connection == SQL_NULL_HDBC) {
        const ODBC_DIAGNOSTICS diagnostics = ODBC_DIAGNOSTICS::read(SQL_HANDLE_ENV, environment);
        fail(status_, diagnostics.native_error(),
             diagnostics.is_empty() ? "no ODBC connection handle" : diagnostics.text(), false);
        ODBC_SECRET::wipe(*text);
        return false;
    }
    std::vector<SQLWCHAR> wide = to_wide(*text);
    ODBC_SECRET::wipe(*text);
    const SQLRETURN rc =
        SQLDriverConnectW(connection, nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size() - 1),
                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    ODBC_SECRET::wipe(wide);
    if (!SQL_SUCCEEDED(rc)) {
        const ODBC_DIAGNOSTICS diagnostics = ODBC_DIAGNOSTICS::read(SQL_HANDLE_DBC, connection);
        fail(status_, diagnostics.native_error(),
             diagnostics.is_empty() ? "connection refused" : diagnostics.text(), false);
        ODBC_ENVIRONMENT::give_back_connection_handle(connection);
        return false;
    }
    connection_ = connection;
    first_use_pending_ = true;
    if (rc == SQL_SUCCESS_WITH_INFO)
        status_.add_warning(ODBC_DIAGNOSTICS::read(SQL_HANDLE_DBC, connection).text());
    return true;
}

bool ODBC_SESSION::replace_dead_connection(const ODBC_DIAGNOSTICS& failure) {
    if (!first_use_pending_ || dead_connections_replaced_ == dead_connection_retries) return false;
    if (!failure.reports_lost_connection() && !driver_reports_dead(static_cast<SQLHDBC>(connection_)))
        return false;
    // Nothing reached a server on it: the statement can go to another connection, in a
    // transaction as this one was.
    const bool in_transaction = in_transaction_;
    broken_ = true;
    close_connection();
    ++dead_connections_replaced_;
    status_.reset();
    if (!try_connect()) return false;
    if (in_transaction) begin_transaction();
    return true;
}

void ODBC_SESSION::close_connection() {
    const std::vector<ODBC_STATEMENT*> open = statements_;
    for (ODBC_STATEMENT* statement : open) statement->close();
    const auto connection = static_cast<SQLHDBC>(connection_);
    // Whatever is still open on the server is rolled back, also a transaction that a statement
    // began by itself ("BEGIN"): nobody committed it, and the pool must not hand it out open.
    if (!broken_) end_transaction(SQL_ROLLBACK);
    if (in_transaction_) leave_transaction();
    // unixODBC 2.3.11 puts every disconnected connection back into its pool and drops it only
    // when the driver reports it dead at the next connect: make sure a broken connection is
    // reported dead, and end the server session when pooling is not wanted.
    if ((broken_ || pooling_ == ODBC_CONNECTION_POOLING::unpooled) && !driver_reports_dead(connection)) {
        send_quietly(connection, end_of_server_session);
    }
    bool disconnected = SQL_SUCCEEDED(SQLDisconnect(connection));
    if (!disconnected) {
        // An open transaction blocks the disconnect.
        SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
        disconnected = SQL_SUCCEEDED(SQLDisconnect(connection));
    }
    if (disconnected) {
        ODBC_ENVIRONMENT::give_back_connection_handle(connection);
    } else {
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
    }
    connection_ = nullptr;
    broken_ = false;
    first_use_pending_ = false;
}

bool ODBC_SESSION::end_transaction(short completion) {
    return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(connection_), completion));
}

void ODBC_SESSION::leave_transaction() {
    // Back to one commit per statement (the transaction is ended, so switching commits
    // nothing): the pool hands the connection out again as it came.
    if (!broken_) set_autocommit(true);
    in_transaction_ = false;
    transaction_failure_.reset();
}

void ODBC_SESSION::attach(ODBC_STATEMENT& statement) {
    statements_.push_back(&statement);
}

void ODBC_SESSION::detach(ODBC_STATEMENT& statement) {
    statements_.erase(std::remove(statements_.begin(), statements_.end(), &statement), statements_.end());
}

void ODBC_SESSION::record_failure(ODBC_STATUS& status, short handle_type, void* handle, bool trace) {
    record_failure(status, ODBC_DIAGNOSTICS::read(handle_type, handle), trace);
}

void ODBC_SESSION::record_failure(ODBC_STATUS& status, const ODBC_DIAGNOSTICS& diagnostics, bool trace) {
    first_use_pending_ = false;
    if (in_transaction_ && !transaction_failure_) transaction_failure_ = diagnostics;
    if (diagnostics.reports_lost_connection()) broken_ = true;
    check_connection_dead();
    fail(status, diagnostics.native_error(),
         diagnostics.is_empty() ? "the ODBC call failed without diagnostics" : diagnostics.text(), trace);
}

void ODBC_SESSION::record_failure(ODBC_STATUS& status, std::string message, bool trace) {
    fail(status, -1, std::move(message), trace);
}

void ODBC_SESSION::record_warning(ODBC_STATUS& status, short handle_type, void* handle) {
    status.add_warning(ODBC_DIAGNOSTICS::read(handle_type, handle).text());
}

void ODBC_SESSION::check_connection_dead() {
    if (connection_ != nullptr && driver_reports_dead(static_cast<SQLHDBC>(connection_))) broken_ = true;
}

void ODBC_SESSION::fail(ODBC_STATUS& status, int code, std::string message, bool trace) {
    status.set_error(code, std::move(message));
    if (trace) {
        // A diagnostic can quote the statement's values: the line repeats its first bytes only.
        const std::string line = bounded_echo(status.error_message()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace ewf
