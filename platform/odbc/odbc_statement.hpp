#pragma once
// A statement handle of a session, made on first use. The session closes it when it disconnects.
// Outcomes go to the status of the object the statement serves.
#include <string_view>

namespace ewf {

class ODBC_SESSION;
class ODBC_STATUS;

class ODBC_STATEMENT {
  public:
    enum class outcome { failed, done, no_data };

    ODBC_STATEMENT(ODBC_SESSION& session, ODBC_STATUS& status);
    ~ODBC_STATEMENT();
    ODBC_STATEMENT(const ODBC_STATEMENT&) = delete;
    ODBC_STATEMENT& operator=(const ODBC_STATEMENT&) = delete;

    ODBC_SESSION& session() const { return session_; }
    bool is_open() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }

    // Sends `text`. A text holding a NUL character or invalid
    // UTF-8 is refused before sending, as is any text while the session is not connected.
    // Failures are traced when `trace`. no_data: an UPDATE or DELETE that matched no row.
    // The first statement on a connection that the pool handed out dead is sent again on a new one.
    outcome execute(std::string_view text, bool trace);
    // Records the failure of a call on this statement.
    void record_failure(bool trace);
    // Discards a pending result; the handle stays for the next statement.
    void close_cursor();
    // Frees the handle.
    void close();

  private:
    // The handle, made on first use or with its pending result discarded.
    bool prepare_handle(bool trace);

    ODBC_SESSION& session_;
    ODBC_STATUS& status_;
    void* handle_ = nullptr;
};

}  // namespace ewf
