#pragma once
// Connects and disconnects a session.
#include <memory>

#include "platform/odbc/odbc_status.hpp"

namespace ewf {

class ODBC_SESSION;

class ODBC_SESSION_CONTROL {
  public:
    // On the current session. Precondition "has_current_session".
    ODBC_SESSION_CONTROL();
    // Precondition "session_attached".
    explicit ODBC_SESSION_CONTROL(std::shared_ptr<ODBC_SESSION> session);

    // Precondition "not_connected".
    void connect();
    // Closes every open statement of the session, rolls back a transaction still open,
    // disconnects, resets the status. Precondition "is_connected".
    void disconnect();
    bool is_connected() const;

    // When on, every failed query or modifying statement of the session writes its error message
    // and a new line to standard error.
    void set_trace(bool on);
    bool is_trace() const;

    // The outcome of the latest connect or disconnect of the session.
    const ODBC_STATUS& status() const;
    const std::shared_ptr<ODBC_SESSION>& session() const { return session_; }

  private:
    std::shared_ptr<ODBC_SESSION> session_;
};

}  // namespace ewf
