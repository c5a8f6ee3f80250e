/*
 * Runs a query and hands its rows one at a time to an action. query() sends the text and describes
 * the columns, giving each SQL type a kind; load_result() then calls fetch(), which reads the
 * columns in order with the reader for their kind and builds a new row_ from the values. names_
 * and kinds_ describe the latest result, result_pending_ lets it be loaded once, and failures and
 * warnings gather in status_. set_action() must come before load_result().
 */
#include "platform/odbc/odbc_selection.hpp"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_diagnostics.hpp"
#include "platform/odbc/odbc_row_action.hpp"
#include "platform/odbc/odbc_session.hpp"
#include "platform/odbc/odbc_utf16.hpp"

namespace ewf {

namespace {

// Checks the session inside the initializer list, because the constructor dereferences it to make
// statement_ before its own body runs.
std::shared_ptr<ODBC_SESSION> attached(std::shared_ptr<ODBC_SESSION> session) {
    require(session != nullptr, "session_attached");
    return session;
}

// `length` counts UTF-16 units without the terminator.
std::string to_utf8(const SQLWCHAR* text, std::size_t length) {
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(text[i]);
    return ODBC_UTF16::to_utf8(units);
}

// What a column read gives: the value (absent for NULL), or nothing when the read failed.
using READ = std::optional<std::optional<ODBC_VALUE>>;

// Number must be the C type that c_type names, such as std::int32_t with SQL_C_SLONG, since the
// driver writes through an untyped pointer. A failed call gives the outer nullopt, which ends the
// fetch; NULL gives a present READ holding an absent value, which fetch() stores like any other
// column.
template <typename Number>
READ read_number(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT c_type) {
    Number number{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, c_type, &number, sizeof number, &indicator)))
        return std::nullopt;
    if (indicator == SQL_NULL_DATA) return std::optional<ODBC_VALUE>();
    return std::optional<ODBC_VALUE>(number);
}

READ read_bit(SQLHSTMT statement, SQLUSMALLINT column) {
    SQLCHAR bit = 0;
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_BIT, &bit, sizeof bit, &indicator)))
        return std::nullopt;
    if (indicator == SQL_NULL_DATA) return std::optional<ODBC_VALUE>();
    return std::optional<ODBC_VALUE>(bit != 0);
}

// Dates outside the years DATE holds (PostgreSQL goes further, and has infinity) keep their
// digits as text rather than failing the row.
std::string date_text(int year, int month, int day) {
    // The width of four is a minimum, so a fifth digit of the year is kept: 12000, 1, 5 gives
    // "12000-01-05".
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

READ read_date(SQLHSTMT statement, SQLUSMALLINT column) {
    SQL_DATE_STRUCT date{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_TYPE_DATE, &date, sizeof date, &indicator))) {
        return std::nullopt;
    }
    if (indicator == SQL_NULL_DATA) return std::optional<ODBC_VALUE>();
    if (!DATE::is_valid(date.year, date.month, date.day)) {
        return std::optional<ODBC_VALUE>(ODBC_TEXT{date_text(date.year, date.month, date.day)});
    }
    return std::optional<ODBC_VALUE>(DATE(date.year, date.month, date.day));
}

READ read_timestamp(SQLHSTMT statement, SQLUSMALLINT column) {
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(
            SQLGetData(statement, column, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator))) {
        return std::nullopt;
    }
    if (indicator == SQL_NULL_DATA) return std::optional<ODBC_VALUE>();
    // The fraction counts nanoseconds; finer digits than milliseconds are dropped.
    const int millisecond = static_cast<int>(stamp.fraction / 1000000U);
    if (!DATE_TIME::is_valid(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                             millisecond)) {
        // A fraction of 123456789 has become millisecond 123 by now, so the text ends in ".123"; a
        // fraction of 5000000 ends it in ".005".
        char text[64];
        std::snprintf(text, sizeof text, "%s %02d:%02d:%02d.%03d",
                      date_text(stamp.year, stamp.month, stamp.day).c_str(), stamp.hour, stamp.minute,
                      stamp.second, millisecond);
        return std::optional<ODBC_VALUE>(ODBC_TEXT{text});
    }
    return std::optional<ODBC_VALUE>(
        DATE_TIME(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second, millisecond));
}

// Text comes in pieces: each call fills the buffer (sizes and indicators count bytes, and the
// driver keeps room for a terminator) and says 01004 while more is left. The buffer is the
// selection's, reused for every text of every row; most texts fit in one piece.
READ read_text(SQLHSTMT statement, SQLUSMALLINT column, ODBC_STATUS& status, std::u16string& buffer) {
    constexpr std::size_t piece_units = 4096;
    // The extra unit holds the driver's terminator, so a full piece brings 4096 units of text.
    if (buffer.size() < piece_units + 1) buffer.resize(piece_units + 1);
    // The driver fills a char16_t buffer as SQLWCHAR; with different sizes the byte counts and the
    // units would not agree.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    const auto buffer_bytes = static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR));
    std::u16string units;
    bool first = true;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(statement, column, SQL_C_WCHAR, buffer.data(), buffer_bytes, &indicator);
        // After an earlier piece, no data means that the text is complete; on the first call it
        // counts as a failure.
        if (rc == SQL_NO_DATA && !first) break;
        if (!SQL_SUCCEEDED(rc)) return std::nullopt;
        if (indicator == SQL_NULL_DATA) return std::optional<ODBC_VALUE>();
        bool more = false;
        if (rc == SQL_SUCCESS_WITH_INFO) {
            const ODBC_DIAGNOSTICS diagnostics = ODBC_DIAGNOSTICS::read(SQL_HANDLE_STMT, statement);
            // Being cut is the normal course of a long text and is not reported; other information
            // becomes a warning, and the text ends with this piece.
            more = diagnostics.has_state("01004");
            if (!more) status.add_warning(diagnostics.text());
        }
        // The indicator gives the bytes that were left before this call, not those written, hence
        // the cap. For a text of 5000 units the first call indicates 10000 bytes, and 4096 units
        // are taken; the second indicates 1808 bytes, and the last 904 are taken. When the driver
        // cannot tell the total, the piece counts as full.
        std::size_t written = piece_units;
        if (indicator != SQL_NO_TOTAL && indicator >= 0) {
            written = std::min(written, static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR));
        }
        const std::u16string_view piece(buffer.data(), written);
        // A text that ends in its first piece is converted straight from the buffer, without the
        // copy into `units`.
        if (first && !more) return std::optional<ODBC_VALUE>(ODBC_TEXT{ODBC_UTF16::to_utf8(piece)});
        first = false;
        // A surrogate pair may straddle two pieces: the pieces are joined before converting.
        units.append(piece);
        if (!more) break;
    }
    return std::optional<ODBC_VALUE>(ODBC_TEXT{ODBC_UTF16::to_utf8(units)});
}

}  // namespace

ODBC_SELECTION::ODBC_SELECTION() : ODBC_SELECTION(ODBC_APPLICATION::required_current_session()) {}

// session_ and status_ are declared before statement_ and so are made first, as statement_ is
// given both.
ODBC_SELECTION::ODBC_SELECTION(std::shared_ptr<ODBC_SESSION> session)
    : session_(attached(std::move(session))), statement_(*session_, status_) {}

void ODBC_SELECTION::set_action(ODBC_ROW_ACTION& action) {
    action_ = &action;
}

void ODBC_SELECTION::query(std::string_view text) {
    // From here on status() reports what was sent rather than whether the session is connected.
    // The former result is forgotten before sending, so a failed query leaves nothing for
    // load_result(); row_ stays as it was until the next fetch.
    sent_ = true;
    status_.reset();
    result_pending_ = false;
    names_.reset();
    kinds_.clear();
    const ODBC_STATEMENT::outcome outcome = statement_.execute(text, tracing());
    if (outcome == ODBC_STATEMENT::outcome::failed) return;
    // A statement that gives no result set (an UPDATE matching nothing, say) has zero rows.
    if (outcome == ODBC_STATEMENT::outcome::no_data || describe_columns()) result_pending_ = true;
}

// Zero columns count as success with kinds_ empty. On failure the error is recorded and query()
// leaves no result pending.
bool ODBC_SELECTION::describe_columns() {
    const auto statement = static_cast<SQLHSTMT>(statement_.handle());
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement, &count))) {
        statement_.record_failure(tracing());
        return false;
    }
    auto names = std::make_shared<ODBC_ROW::NAMES>();
    for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(count); ++column) {
        std::vector<SQLWCHAR> name(128);
        SQLSMALLINT name_length = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLRETURN rc = SQLDescribeColW(statement, column, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                       &name_length, &type, &size, &digits, &nullable);
        // name_length leaves out the terminator: 127 characters fit in the 128 units, while a name
        // of 128 is cut and read again into 129.
        if (SQL_SUCCEEDED(rc) && name_length >= static_cast<SQLSMALLINT>(name.size())) {
            // The name was cut (lengths count characters here): ask again with room for it.
            name.assign(static_cast<std::size_t>(name_length) + 1, 0);
            rc = SQLDescribeColW(statement, column, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                 &name_length, &type, &size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc)) {
            statement_.record_failure(tracing());
            // Forgets the columns described so far; names_ is still null, so no half-described
            // result remains.
            kinds_.clear();
            return false;
        }
        // A negative length counts as zero, and the terminator's place is never read as part of
        // the name.
        const std::size_t length =
            std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(name_length, 0)), name.size() - 1);
        names->push_back(length == 0 ? std::nullopt
                                     : std::optional<std::string>(to_utf8(name.data(), length)));
        kinds_.push_back(kind_of(type));
    }
    // Set only once every column is described; the rows fetched later share this one list.
    names_ = std::move(names);
    return true;
}

// The kind fixes the C type that fetch() asks for: the small integer types widen to 32 bits, and
// decimals are read as double, with its precision. A type not listed here is read as text.
ODBC_SELECTION::column_kind ODBC_SELECTION::kind_of(short sql_type) {
    switch (sql_type) {
        case SQL_BIT:
            return column_kind::boolean;
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
            return column_kind::integer;
        case SQL_BIGINT:
            return column_kind::big_integer;
        case SQL_REAL:
            return column_kind::real;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return column_kind::double_precision;
        case SQL_TYPE_DATE:
            return column_kind::date;
        case SQL_TYPE_TIMESTAMP:
            return column_kind::timestamp;
        default:
            return column_kind::text;
    }
}

void ODBC_SELECTION::load_result() {
    require(action_ != nullptr, "action_set");
    // Disconnecting closes the statement and with it the result.
    if (!result_pending_ || !statement_.is_open()) return;
    // Cleared before the action runs, so loading again does nothing until another query.
    result_pending_ = false;
    // The first row is in place before start(), which can therefore look at the cursor; start()
    // also runs when there are no rows.
    bool has_row = fetch();
    action_->start();
    while (has_row) {
        action_->execute();
        has_row = fetch();
    }
    statement_.close_cursor();
}

bool ODBC_SELECTION::fetch() {
    fetched_ = true;
    // The old row goes first, so that each early return below leaves the cursor on an empty row.
    row_ = ODBC_ROW();
    // Without columns there is no cursor to fetch from. The statement is checked for each row
    // because the action may have closed it, by terminate() or by disconnecting the session, since
    // the last one.
    if (kinds_.empty() || !statement_.is_open()) return false;
    const auto statement = static_cast<SQLHSTMT>(statement_.handle());
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
        statement_.record_failure(tracing());
        return false;
    }
    if (rc == SQL_SUCCESS_WITH_INFO) ODBC_SESSION::record_warning(status_, SQL_HANDLE_STMT, statement);
    std::vector<std::optional<ODBC_VALUE>> values;
    values.reserve(kinds_.size());
    // SQLGetData may be limited to ascending column order, depending on the driver, so the columns
    // are read from left to right, each by one reader.
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const auto column = static_cast<SQLUSMALLINT>(i + 1);
        READ value;
        switch (kinds_[i]) {
            case column_kind::boolean:
                value = read_bit(statement, column);
                break;
            case column_kind::integer:
                value = read_number<std::int32_t>(statement, column, SQL_C_SLONG);
                break;
            case column_kind::big_integer:
                value = read_number<std::int64_t>(statement, column, SQL_C_SBIGINT);
                break;
            case column_kind::real:
                value = read_number<float>(statement, column, SQL_C_FLOAT);
                break;
            case column_kind::double_precision:
                value = read_number<double>(statement, column, SQL_C_DOUBLE);
                break;
            case column_kind::date:
                value = read_date(statement, column);
                break;
            case column_kind::timestamp:
                value = read_timestamp(statement, column);
                break;
            case column_kind::text:
                value = read_text(statement, column, status_, text_buffer_);
                break;
        }
        // One unreadable column fails the whole row. load_result() then stops just as it does
        // after the last row, and only the status tells the two apart.
        if (!value) {
            statement_.record_failure(tracing());
            return false;
        }
        values.push_back(std::move(*value));
    }
    // ODBC_ROW requires as many names as values: describe_columns() added one name per kind, and
    // the loop one value per kind.
    row_ = ODBC_ROW(names_, std::move(values));
    return true;
}

// With nothing pending, a later load_result() returns without calling the action. The last row
// stays in the cursor.
void ODBC_SELECTION::terminate() {
    result_pending_ = false;
    statement_.close();
}

const ODBC_STATUS& ODBC_SELECTION::status() const {
    // Until a query is sent the answer is worked out anew at each call, since the session may
    // connect or disconnect in between; afterwards the recorded status is returned as it stands.
    if (!sent_) {
        status_.reset();
        if (!session_->is_connected()) status_.set_error(-1, "the session is not connected");
    }
    return status_;
}

// Either switch is enough. Both are read at each use, so a change applies from the next failure
// on.
bool ODBC_SELECTION::tracing() const {
    return trace_ || session_->is_trace();
}

}  // namespace ewf
