#pragma once
// A password: kept in memory only, wiped when dropped, and with no way to print it.
#include <cstddef>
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

    // Overwrites every character of a contiguous text with zero before its memory is released,
    // so that no copy lingers in freed memory. Volatile writes are not optimised away.
    template <typename Characters>
    static void wipe(Characters& characters) {
        volatile auto* const data = characters.data();
        for (std::size_t i = 0; i < characters.size(); ++i) data[i] = 0;
    }

  private:
    std::string value_;
};

}  // namespace ewf
