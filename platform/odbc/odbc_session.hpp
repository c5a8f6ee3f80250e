#pragma once
// One data source and log-in with its connection, status and settings. Controls, selections and
// changes made while it is the current session work on it; selections and changes keep a status
// of their own.
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc/odbc_connection_pooling.hpp"
#include "platform/odbc/odbc_diagnostics.hpp"
#include "platform/odbc/odbc_secret.hpp"
#include "platform/odbc/odbc_status.hpp"

namespace ewf {

class ODBC_STATEMENT;

class ODBC_SESSION {
  public:
    ODBC_SESSION(std::string data_source, std::string user, ODBC_SECRET password,
                 ODBC_CONNECTION_POOLING pooling);
    // Disconnects when still connected: a transaction still open is rolled back, never committed.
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
    // Closes the open statements, rolls back a transaction still open (what nobody committed is
    // not stored) and disconnects; the connection goes back to the pool committing each statement
    // again. The status is reset. Precondition "is_connected".
    void disconnect();

    // From now on the statements are one transaction, ended by commit_transaction or
    // rollback_transaction, or rolled back by the disconnect. A statement that fails fails the
    // whole transaction (the driver takes no savepoint per statement). Precondition "is_connected".
    void begin_transaction();
    bool is_in_transaction() const { return in_transaction_; }
    // The first statement of the transaction that failed, if one did.
    const std::optional<ODBC_DIAGNOSTICS>& transaction_failure() const { return transaction_failure_; }
    // Commits the transaction. Answers why nothing was stored when a statement of it failed (the
    // server has dropped all of it) or the commit failed. Either way the transaction is over and
    // statements are committed one by one again. Precondition "in_transaction".
    std::optional<ODBC_DIAGNOSTICS> commit_transaction();
    // Rolls the transaction back; statements are committed one by one again.
    // Precondition "in_transaction".
    void rollback_transaction();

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
    bool end_transaction(short completion);
    void leave_transaction();
    void close_connection();
    void check_connection_dead();
    static void fail(ODBC_STATUS& status, int code, std::string message, bool trace);

    std::string data_source_;
    std::string user_;
    ODBC_SECRET password_;
    ODBC_CONNECTION_POOLING pooling_;
    ODBC_STATUS status_;
    bool trace_ = false;
    bool broken_ = false;
    bool in_transaction_ = false;
    std::optional<ODBC_DIAGNOSTICS> transaction_failure_;
    // Connected, and no statement has been sent on the connection yet.
    bool first_use_pending_ = false;
    int dead_connections_replaced_ = 0;
    void* connection_ = nullptr;
    std::vector<ODBC_STATEMENT*> statements_;
};

}  // namespace ewf
