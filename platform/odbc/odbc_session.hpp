#pragma once
// One data source and log-in with its connection, status and settings. Controls, selections and
// changes made while it is the current session work on it; selections and changes keep a status
// of their own.
#include <string>
#include <vector>

#include "platform/odbc/odbc_connection_pooling.hpp"
#include "platform/odbc/odbc_secret.hpp"
#include "platform/odbc/odbc_status.hpp"

namespace ewf {

class ODBC_DIAGNOSTICS;
class ODBC_STATEMENT;

class ODBC_SESSION {
  public:
    ODBC_SESSION(std::string data_source, std::string user, ODBC_SECRET password,
                 ODBC_CONNECTION_POOLING pooling);
    // Disconnects (committing) when still connected.
    ~ODBC_SESSION();
    ODBC_SESSION(const ODBC_SESSION&) = delete;
    ODBC_SESSION& operator=(const ODBC_SESSION&) = delete;

    const std::string& data_source() const { return data_source_; }
    const std::string& user() const { return user_; }
    ODBC_CONNECTION_POOLING pooling() const { return pooling_; }

    // The outcome of the latest connect or disconnect.
    const ODBC_STATUS& status() const { return status_; }

    bool is_connected() const { return connection_ != nullptr; }
    // A statement found the connection dead; it is still to be disconnected.
    bool is_broken() const { return broken_; }

    // When on, every failed statement of this session writes its error message and a new line
    // to standard error.
    bool is_trace() const { return trace_; }
    void set_trace(bool on) { trace_ = on; }

    // Connects; the driver turns standard_conforming_strings on once per physical connection
    // (quote doubling protects literals only while it is on), so a connection the pool hands out
    // again costs no statement. Precondition "not_connected".
    void connect();
    // Closes the open statements, commits, and disconnects; the status is reset.
    // Precondition "is_connected".
    void disconnect();
    // The same, but what is held (see hold_commits) is rolled back instead of committed.
    // Precondition "is_connected".
    void disconnect_discarding();

    // From now until the disconnect, statements are not committed one by one but together when
    // the session disconnects, or not at all when it disconnects discarding. The session goes
    // back to committing each statement once disconnected. Precondition "is_connected".
    void hold_commits();
    bool is_holding_commits() const { return holding_commits_; }

    // For the statements of this session.
    void* connection_handle() const { return connection_; }
    void attach(ODBC_STATEMENT& statement);
    void detach(ODBC_STATEMENT& statement);
    // A statement was sent and its outcome read.
    void note_used() { first_use_pending_ = false; }
    // For the first statement on a connection that failed with `failure`: when the connection was
    // dead (the pool hands out connections whose server went away), it is dropped and another one
    // made, a few times at most; true when the statement can be sent again on the new connection.
    // When false and no longer connected, the status says why the new connection failed.
    bool replace_dead_connection(const ODBC_DIAGNOSTICS& failure);
    // Makes the diagnostics of `handle` after a failed call the error of `status`, notes a lost
    // connection, and writes the error to standard error when `trace`.
    void record_failure(ODBC_STATUS& status, short handle_type, void* handle, bool trace);
    void record_failure(ODBC_STATUS& status, const ODBC_DIAGNOSTICS& diagnostics, bool trace);
    // The same for a failure found before anything was sent.
    void record_failure(ODBC_STATUS& status, std::string message, bool trace);
    // Adds the diagnostics of `handle` after a call that succeeded with information.
    static void record_warning(ODBC_STATUS& status, short handle_type, void* handle);

  private:
    bool try_connect();
    bool set_autocommit(bool on);
    void end_transaction(bool commit);
    void close_connection(bool commit);
    void check_connection_dead();
    static void fail(ODBC_STATUS& status, int code, std::string message, bool trace);

    std::string data_source_;
    std::string user_;
    ODBC_SECRET password_;
    ODBC_CONNECTION_POOLING pooling_;
    ODBC_STATUS status_;
    bool trace_ = false;
    bool broken_ = false;
    bool holding_commits_ = false;
    // Connected, and no statement has been sent on the connection yet.
    bool first_use_pending_ = false;
    int dead_connections_replaced_ = 0;
    void* connection_ = nullptr;
    std::vector<ODBC_STATEMENT*> statements_;
};

}  // namespace ewf
