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
    void disconnect();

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
