/*
 * Copies the diagnostic records of an ODBC handle into UTF-8 strings and answers questions about
 * them. ODBC discards a handle's records when another call is made on it, so read has to come
 * straight after the call in question; the result is then independent of the handle.
 */
#include "platform/odbc/odbc_diagnostics.hpp"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <vector>

#include "platform/odbc/odbc_utf16.hpp"

namespace ewf {

namespace {

// Copied unit by unit because SQLWCHAR and char16_t are distinct types, even where both have 16
// bits.
std::string to_utf8(const SQLWCHAR* text, std::size_t length) {
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(text[i]);
    return ODBC_UTF16::to_utf8(units);
}

}  // namespace

ODBC_DIAGNOSTICS ODBC_DIAGNOSTICS::read(short handle_type, void* handle) {
    ODBC_DIAGNOSTICS result;
    if (handle == nullptr) return result;
    // Records are numbered from 1, and the first number without a record ends the loop.
    for (SQLSMALLINT number = 1;; ++number) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(512);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handle_type, handle, number, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        // length is that of the whole message without its terminator, so 512 units hold at most
        // 511. A message of 600 is cut, and is read again into 601.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            // The message was cut: ask again with room for all of it (lengths count characters).
            message.assign(static_cast<std::size_t>(length) + 1, 0);
            rc = SQLGetDiagRecW(handle_type, handle, number, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        // Keeps the terminator out and stays inside the buffer whatever length the driver reports;
        // a negative one counts as 0.
        const std::size_t kept =
            std::min<std::size_t>(static_cast<std::size_t>(length > 0 ? length : 0), message.size() - 1);
        result.records_.push_back(
            RECORD{to_utf8(state, 5), static_cast<int>(native), to_utf8(message.data(), kept)});
    }
    return result;
}

bool ODBC_DIAGNOSTICS::has_state(std::string_view state) const {
    for (const RECORD& record : records_) {
        if (record.state == state) return true;
    }
    return false;
}

int ODBC_DIAGNOSTICS::native_error() const {
    return records_.empty() ? -1 : records_.front().native_error;
}

std::string ODBC_DIAGNOSTICS::text() const {
    std::string out;
    for (const RECORD& record : records_) {
        if (!out.empty()) out += '\n';
        out += record.state;
        out += ": ";
        out += record.message;
    }
    return out;
}

bool ODBC_DIAGNOSTICS::reports_lost_connection() const {
    for (const RECORD& record : records_) {
        // The 57P states are named one by one because others of class 57, such as 57014 for a
        // cancelled query, leave the connection usable.
        if (record.state.starts_with("08") || record.state == "57P01" || record.state == "57P02" ||
            record.state == "57P03") {
            return true;
        }
    }
    return false;
}

bool ODBC_DIAGNOSTICS::reports_conflict() const {
    return has_state("40P01") || has_state("40001");
}

}  // namespace ewf
