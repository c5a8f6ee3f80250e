/*
 * Gives callers a small control surface over one session: each call is passed on to the shared
 * session, which holds the connection, the trace switch and the status. The control keeps nothing
 * else, so two controls on one session report the same state.
 */
#include "platform/odbc/odbc_session_control.hpp"

#include <utility>

#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_session.hpp"

namespace ewf {

ODBC_SESSION_CONTROL::ODBC_SESSION_CONTROL() : session_(ODBC_APPLICATION::required_current_session()) {}

ODBC_SESSION_CONTROL::ODBC_SESSION_CONTROL(std::shared_ptr<ODBC_SESSION> session)
    : session_(std::move(session)) {
    // The member is tested, not the parameter, which the move has emptied.
    require(session_ != nullptr, "session_attached");
}

void ODBC_SESSION_CONTROL::connect() {
    require(!session_->is_connected(), "not_connected");
    session_->connect();
}

void ODBC_SESSION_CONTROL::disconnect() {
    require(session_->is_connected(), "is_connected");
    session_->disconnect();
}

bool ODBC_SESSION_CONTROL::is_connected() const {
    return session_->is_connected();
}

void ODBC_SESSION_CONTROL::set_trace(bool on) {
    session_->set_trace(on);
}

bool ODBC_SESSION_CONTROL::is_trace() const {
    return session_->is_trace();
}

const ODBC_STATUS& ODBC_SESSION_CONTROL::status() const {
    return session_->status();
}

}  // namespace ewf
