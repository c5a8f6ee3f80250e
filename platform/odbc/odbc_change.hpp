#pragma once
// A modifying statement on a session.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/odbc/odbc_statement.hpp"
#include "platform/odbc/odbc_status.hpp"

namespace ewf {

class ODBC_SESSION;

class ODBC_CHANGE {
  public:
    // On the current session. Precondition "has_current_session".
    ODBC_CHANGE();
    // Precondition "session_attached".
    explicit ODBC_CHANGE(std::shared_ptr<ODBC_SESSION> session);
    ODBC_CHANGE(const ODBC_CHANGE&) = delete;
    ODBC_CHANGE& operator=(const ODBC_CHANGE&) = delete;

    // Sends `text`; the status tells the outcome. An UPDATE or DELETE matching no row succeeds
    // with 0 affected rows.
    void modify(std::string_view text);

    // ODBC reports the count through SQLRowCount.
    bool is_affected_row_count_supported() const { return true; }
    // Rows of the latest modify; 0 before any and after a failed one.
    std::int64_t affected_row_count() const { return affected_row_count_; }

    // The outcome of the latest modify; before any, ok exactly when the session is connected.
    const ODBC_STATUS& status() const;
    // When on, a failed statement writes its error message and a new line to standard error;
    // so does the session's own trace.
    void set_trace(bool on) { trace_ = on; }
    bool is_trace() const { return trace_; }

  private:
    std::shared_ptr<ODBC_SESSION> session_;
    // Refreshed by status() until something is sent.
    mutable ODBC_STATUS status_;
    bool sent_ = false;
    ODBC_STATEMENT statement_;
    std::int64_t affected_row_count_ = 0;
    bool trace_ = false;
};

}  // namespace ewf
