/*
 * Sends SQL text over a session's connection and turns the driver's return code into one of three
 * outcomes. The text is checked and converted to UTF-16 before a handle is touched, then sent in a
 * loop that repeats when the session has swapped a dead connection for a new one. Failures and
 * warnings land in the status passed to the constructor, which is not reset here. Session and
 * status are held by reference, so both must outlive the statement.
 */
#include "platform/odbc/odbc_statement.hpp"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc/odbc_diagnostics.hpp"
#include "platform/odbc/odbc_session.hpp"
#include "platform/odbc/odbc_status.hpp"
#include "platform/odbc/odbc_utf16.hpp"

namespace ewf {

ODBC_STATEMENT::ODBC_STATEMENT(ODBC_SESSION& session, ODBC_STATUS& status)
    : session_(session), status_(status) {
    session_.attach(*this);
}

ODBC_STATEMENT::~ODBC_STATEMENT() {
    close();
    session_.detach(*this);
}

ODBC_STATEMENT::outcome ODBC_STATEMENT::execute(std::string_view text, bool trace) {
    if (!session_.is_connected()) {
        session_.record_failure(status_, "the session is not connected", trace);
        return outcome::failed;
    }
    // A NUL would end the text early for some layers: refuse rather than send a cut statement.
    if (text.find('\0') != std::string_view::npos) {
        session_.record_failure(status_, "statement text holds a NUL character", trace);
        return outcome::failed;
    }
    const std::optional<std::u16string> units = ODBC_UTF16::from_utf8(text);
    if (!units) {
        session_.record_failure(status_, "statement text is not valid UTF-8", trace);
        return outcome::failed;
    }
    // SQLExecDirectW takes the length as a signed SQLINTEGER, so a larger count would not survive
    // the cast below.
    if (units->size() > static_cast<std::size_t>(std::numeric_limits<SQLINTEGER>::max())) {
        session_.record_failure(status_, "statement text is too long", trace);
        return outcome::failed;
    }
    std::vector<SQLWCHAR> wide(units->begin(), units->end());
    wide.push_back(0);  // a valid pointer also for the empty text; the length is passed explicitly
    for (;;) {
        if (!prepare_handle(trace)) return outcome::failed;
        const SQLRETURN rc = SQLExecDirectW(handle_, wide.data(), static_cast<SQLINTEGER>(units->size()));
        switch (rc) {
            case SQL_SUCCESS:
                session_.note_used();
                return outcome::done;
            case SQL_SUCCESS_WITH_INFO:
                session_.note_used();
                ODBC_SESSION::record_warning(status_, SQL_HANDLE_STMT, handle_);
                return outcome::done;
            // Not a failure: the statement ran, so the connection counts as used here too.
            case SQL_NO_DATA:
                session_.note_used();
                return outcome::no_data;
            default:
                break;
        }
        // Copied out first, because the diagnostics belong to the handle and the replacement below
        // frees it.
        const ODBC_DIAGNOSTICS failure = ODBC_DIAGNOSTICS::read(SQL_HANDLE_STMT, handle_);
        // Replacing the connection closes this statement's handle: made again on the new one.
        if (session_.replace_dead_connection(failure)) continue;
        if (session_.is_connected()) {
            session_.record_failure(status_, failure, trace);
        } else {
            // The old connection is gone and no new one could be made: the reason for that, kept
            // in the session's status, is reported instead of the statement's own diagnostics.
            session_.record_failure(status_, session_.status().error_message(), trace);
        }
        return outcome::failed;
    }
}

bool ODBC_STATEMENT::prepare_handle(bool trace) {
    if (handle_ != nullptr) {
        // A result left open on the handle would make the next execution fail with an invalid
        // cursor state.
        close_cursor();
        return true;
    }
    SQLHSTMT statement = SQL_NULL_HSTMT;
    const auto connection = static_cast<SQLHDBC>(session_.connection_handle());
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement))) {
        // There is no statement handle to ask yet, so the diagnostics come from the connection
        // handle.
        session_.record_failure(status_, SQL_HANDLE_DBC, connection, trace);
        return false;
    }
    handle_ = statement;
    return true;
}

void ODBC_STATEMENT::record_failure(bool trace) {
    session_.record_failure(status_, SQL_HANDLE_STMT, handle_, trace);
}

void ODBC_STATEMENT::close_cursor() {
    // With SQL_CLOSE this is no error when no cursor is open, so callers need not know whether a
    // result is pending.
    if (handle_ != nullptr) SQLFreeStmt(handle_, SQL_CLOSE);
}

void ODBC_STATEMENT::close() {
    if (handle_ == nullptr) return;
    SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    // Cleared so that a second close, such as the destructor's after a disconnect, does nothing
    // and the next execute allocates afresh.
    handle_ = nullptr;
}

}  // namespace ewf
