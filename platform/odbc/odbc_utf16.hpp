#pragma once
// ODBC text crosses as UTF-16 (SQLWCHAR is 16-bit) while the program holds UTF-8, and wchar_t
// is 32-bit on Linux, so the conversion is ours and works on explicit lengths.
#include <optional>
#include <string>
#include <string_view>

namespace ewf {

class ODBC_UTF16 {
  public:
    // Absent when `text` is not well-formed UTF-8 (stray or missing continuation bytes, overlong
    // forms, encoded surrogates, code points past U+10FFFF): such text is refused, never guessed at.
    // A NUL byte is a character like any other here.
    static std::optional<std::u16string> from_utf8(std::string_view text);

    // Unpaired surrogates become U+FFFD: text read back from the driver cannot be refused half-way
    // through a row, and PostgreSQL cannot store them anyway.
    static std::string to_utf8(std::u16string_view text);
};

}  // namespace ewf
