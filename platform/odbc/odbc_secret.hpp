#pragma once
// A password: kept in memory only, wiped when dropped, and with no way to print it.
#include <string>
#include <string_view>

namespace ewf {

class ODBC_SECRET {
public:
    ODBC_SECRET() = default;
    explicit ODBC_SECRET(std::string_view value) : value_(value) {}
    ODBC_SECRET(const ODBC_SECRET& other) = default;
    ODBC_SECRET& operator=(const ODBC_SECRET& other);
    ~ODBC_SECRET();

    const std::string& reveal() const { return value_; }

    // Overwrites the characters before the memory is released, so no copy lingers in freed memory.
    static void wipe(std::string& text);
    static void wipe(std::u16string& text);

private:
    std::string value_;
};

}  // namespace ewf
