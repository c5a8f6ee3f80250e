/*
 * Runs modifying statements, one after another, on a session it shares ownership of. The statement
 * is built on this object's status_, and modify resets that status before executing, then reads
 * the row count and closes the cursor.
 */
#include "platform/odbc/odbc_change.hpp"

#include <sql.h>
#include <sqlext.h>

#include <utility>

#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_session.hpp"

namespace ewf {

namespace {

// Checks the pointer before the constructor's initializer list dereferences it to build
// statement_.
std::shared_ptr<ODBC_SESSION> attached(std::shared_ptr<ODBC_SESSION> session) {
    require(session != nullptr, "session_attached");
    return session;
}

}  // namespace

ODBC_CHANGE::ODBC_CHANGE() : ODBC_CHANGE(ODBC_APPLICATION::required_current_session()) {}

ODBC_CHANGE::ODBC_CHANGE(std::shared_ptr<ODBC_SESSION> session)
    : session_(attached(std::move(session))), statement_(*session_, status_) {}

void ODBC_CHANGE::modify(std::string_view text) {
    sent_ = true;
    status_.reset();
    affected_row_count_ = 0;
    const bool trace = trace_ || session_->is_trace();
    const ODBC_STATEMENT::outcome outcome = statement_.execute(text, trace);
    if (outcome != ODBC_STATEMENT::outcome::done) return;
    SQLLEN count = 0;
    // The statement has run by now; if only its count cannot be read, that is still recorded as a
    // failure and the count stays 0.
    if (SQL_SUCCEEDED(SQLRowCount(statement_.handle(), &count))) {
        affected_row_count_ = count;
    } else {
        statement_.record_failure(trace);
    }
    // A statement with RETURNING leaves rows nobody reads.
    statement_.close_cursor();
}

const ODBC_STATUS& ODBC_CHANGE::status() const {
    if (!sent_) {
        status_.reset();
        if (!session_->is_connected()) status_.set_error(-1, "the session is not connected");
    }
    return status_;
}

}  // namespace ewf
