#pragma once
// The process's one database connection: logs in to the ODBC data source of the
// configuration and puts the environment's schema on the session's search path.
#include <memory>
#include <string>

#include "base/fallible.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_session_control.hpp"

namespace ewf {

class DB_UNIT_OF_WORK;
class ODBC_SESSION;

class DB_CONNECTION : public FALLIBLE {
  public:
    DB_CONNECTION();
    std::string class_for_logger() const override { return "DB_CONNECTION"; }

    void connect();
    bool is_connected() const;
    void set_used_schema();
    // Disconnects; writes that no unit of work committed are rolled back.
    void disconnect();

    // The unit of work that the services' writes belong to, one at a time (DB_UNIT_OF_WORK
    // attaches and detaches itself).
    void attach(DB_UNIT_OF_WORK& work);
    void detach(DB_UNIT_OF_WORK& work);
    // Precondition "unit_of_work_attached": a write outside a unit of work is a fault.
    DB_UNIT_OF_WORK& unit_of_work() const;

    const ODBC_SESSION_CONTROL* session_control() const { return session_control_.get(); }
    // The session every statement object of the services runs on.
    std::shared_ptr<ODBC_SESSION> session() const;

    std::string out() const override;

  private:
    [[noreturn]] void fail_missing_setting(const std::string& message) const;

    ODBC_APPLICATION application_;
    std::unique_ptr<ODBC_SESSION_CONTROL> session_control_;
    DB_UNIT_OF_WORK* unit_of_work_ = nullptr;
};

}  // namespace ewf
