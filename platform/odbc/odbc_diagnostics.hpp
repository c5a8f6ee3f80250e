#pragma once
// The diagnostic records of an ODBC handle after a call.
#include <string>
#include <string_view>
#include <vector>

namespace ewf {

class ODBC_DIAGNOSTICS {
  public:
    struct RECORD {
        std::string state;  // five-character SQLSTATE
        int native_error;
        std::string message;  // UTF-8
    };

    // `handle_type` is SQL_HANDLE_ENV, SQL_HANDLE_DBC or SQL_HANDLE_STMT.
    static ODBC_DIAGNOSTICS read(short handle_type, void* handle);

    const std::vector<RECORD>& records() const { return records_; }
    bool is_empty() const { return records_.empty(); }
    bool has_state(std::string_view state) const;
    // The native error of the first record, -1 when there is none.
    int native_error() const;
    // "SQLSTATE: message" per record, one per line.
    std::string text() const;
    // The server or the link is gone: SQLSTATE class 08, or an administrator shut the server
    // down (57P01, 57P02, 57P03).
    bool reports_lost_connection() const;
    // The database ended the transaction for a conflict with concurrent work (a deadlock or a
    // serialization failure): the same work sent again may succeed.
    bool reports_conflict() const;

  private:
    std::vector<RECORD> records_;
};

}  // namespace ewf
