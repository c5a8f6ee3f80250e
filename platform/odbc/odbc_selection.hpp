#pragma once
// A query on a session and the walk over its rows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/odbc_row.hpp"
#include "platform/odbc/odbc_statement.hpp"
#include "platform/odbc/odbc_status.hpp"

namespace ewf {

class ODBC_ROW_ACTION;
class ODBC_SESSION;

class ODBC_SELECTION {
  public:
    // On the current session. Precondition "has_current_session".
    ODBC_SELECTION();
    // Precondition "session_attached".
    explicit ODBC_SELECTION(std::shared_ptr<ODBC_SESSION> session);
    ODBC_SELECTION(const ODBC_SELECTION&) = delete;
    ODBC_SELECTION& operator=(const ODBC_SELECTION&) = delete;

    // The action is not owned and must outlive the calls to load_result.
    void set_action(ODBC_ROW_ACTION& action);

    // Sends `text`; the status tells the outcome, and a result is pending when it is ok.
    void query(std::string_view text);
    // Fetches the first row into the cursor (empty when there is none), calls the action's
    // start() once, then for each row calls execute() and fetches the next, until the rows are
    // exhausted (the cursor is then empty) or a fetch fails. Does nothing when no result is
    // pending. Precondition "action_set".
    void load_result();
    // The current row; null before the first fetch of this object.
    const ODBC_ROW* cursor() const { return fetched_ ? &row_ : nullptr; }
    // Closes the statement.
    void terminate();

    // The outcome of the latest query or load; before any, ok exactly when the session is
    // connected.
    const ODBC_STATUS& status() const;
    // When on, a failed query or fetch writes its error message and a new line to standard
    // error; so does the session's own trace.
    void set_trace(bool on) { trace_ = on; }
    bool is_trace() const { return trace_; }

  private:
    enum class column_kind : std::uint8_t {
        boolean,
        integer,
        big_integer,
        real,
        double_precision,
        date,
        timestamp,
        text
    };

    static column_kind kind_of(short sql_type);
    bool describe_columns();
    bool fetch();
    bool tracing() const;

    std::shared_ptr<ODBC_SESSION> session_;
    // Refreshed by status() until something is sent.
    mutable ODBC_STATUS status_;
    bool sent_ = false;
    ODBC_STATEMENT statement_;
    ODBC_ROW_ACTION* action_ = nullptr;
    std::shared_ptr<const ODBC_ROW::NAMES> names_;
    std::vector<column_kind> kinds_;
    bool result_pending_ = false;
    bool fetched_ = false;
    bool trace_ = false;
    ODBC_ROW row_;
    // The pieces of text columns are read into this, made once.
    std::u16string text_buffer_;
};

}  // namespace ewf
