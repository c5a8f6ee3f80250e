#pragma once
// The outcome of the latest operation of a session: its control, selections and changes share it.
#include <string>

namespace ewf {

class ODBC_STATUS {
  public:
    bool is_ok() const { return ok_; }
    // The native error of the first diagnostic record; -1 when there is none.
    int error_code() const { return error_code_; }
    // "SQLSTATE: message" per diagnostic record, one per line; empty when ok.
    const std::string& error_message() const { return error_message_; }
    // Diagnostics of calls that succeeded with information; empty when none.
    const std::string& warning_message() const { return warning_message_; }

    void reset();
    void set_error(int code, std::string message);
    // Several warnings of one operation are kept, one per line.
    void add_warning(const std::string& message);

  private:
    bool ok_ = true;
    int error_code_ = -1;
    std::string error_message_;
    std::string warning_message_;
};

}  // namespace ewf
