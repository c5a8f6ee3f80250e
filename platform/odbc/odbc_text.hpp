#pragma once
// A text column's value, UTF-8; a type of its own so that it differs from other string-like data.
#include <iosfwd>
#include <string>

namespace ewf {

struct ODBC_TEXT {
    std::string text;

    friend bool operator==(const ODBC_TEXT&, const ODBC_TEXT&) = default;
};

// For diagnostics and test output.
std::ostream& operator<<(std::ostream& out, const ODBC_TEXT& value);

}  // namespace ewf
