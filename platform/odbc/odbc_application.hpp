#pragma once
// Process-wide database state: the data source, the log-in, and the current session that
// controls, selections and changes made without an explicit session work on.
#include <memory>
#include <string>
#include <string_view>

#include "platform/odbc/odbc_connection_pooling.hpp"
#include "platform/odbc/odbc_secret.hpp"

namespace ewf {

class ODBC_SESSION;

class ODBC_APPLICATION {
  public:
    // Library-wide settings, read only.
    static constexpr bool extended_value_types = true;
    static constexpr bool map_zero_to_null = false;

    // `pooling` applies to the sessions this application makes. The driver manager's own pooling
    // switch is flipped once per process, by whichever session connects first.
    explicit ODBC_APPLICATION(ODBC_CONNECTION_POOLING pooling = ODBC_CONNECTION_POOLING::pooled);
    ODBC_APPLICATION(const ODBC_APPLICATION&) = delete;
    ODBC_APPLICATION& operator=(const ODBC_APPLICATION&) = delete;

    ODBC_CONNECTION_POOLING pooling() const { return pooling_; }

    void set_data_source(std::string_view name);
    const std::string& data_source() const { return data_source_; }

    // The password stays in memory: it goes to the driver manager as its own argument only.
    void login(std::string_view user, std::string_view password);
    const std::string& user() const { return user_; }

    // Makes a new session (new status and settings) for the data source and log-in, and makes it
    // the current one, also for the process. Precondition "data_source_set".
    void set_base();
    // This application's latest session; null before set_base.
    const std::shared_ptr<ODBC_SESSION>& session() const { return session_; }

    // The session of the latest set_base in the process; null before any.
    static std::shared_ptr<ODBC_SESSION> current_session();
    // The same for objects that need one. Precondition "has_current_session".
    static std::shared_ptr<ODBC_SESSION> required_current_session();

  private:
    ODBC_CONNECTION_POOLING pooling_;
    std::string data_source_;
    std::string user_;
    ODBC_SECRET password_;
    std::shared_ptr<ODBC_SESSION> session_;
};

}  // namespace ewf
