#pragma once
// The process's one database connection: logs in to the ODBC data source of the
// configuration and puts the environment's schema on the session's search path.
#include <memory>
#include <string>

#include "base/fallible.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_session_control.hpp"

namespace ewf {

class ODBC_SESSION;

class DB_CONNECTION : public FALLIBLE {
  public:
    DB_CONNECTION();
    std::string class_for_logger() const override { return "DB_CONNECTION"; }

    void connect();
    bool is_connected() const;
    void set_used_schema();
    // Commits what the services wrote (see hold_writes) and disconnects.
    void disconnect();
    // Disconnects rolling back what the services wrote: nobody waits for the outcome any more.
    void disconnect_discarding();
    // The services' writes from now on are committed together when the connection disconnects,
    // not one by one: a request whose client has gone can still take them back.
    void hold_writes();
    bool is_holding_writes() const;

    const ODBC_SESSION_CONTROL* session_control() const { return session_control_.get(); }
    // The session every statement object of the services runs on.
    std::shared_ptr<ODBC_SESSION> session() const;

    std::string out() const override;

  private:
    [[noreturn]] void fail_missing_setting(const std::string& message) const;

    ODBC_APPLICATION application_;
    std::unique_ptr<ODBC_SESSION_CONTROL> session_control_;
};

}  // namespace ewf
