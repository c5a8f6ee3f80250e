#include "platform/odbc/odbc_secret.hpp"

namespace ewf {

namespace {

template <typename Text>
void wipe_text(Text& text) {
    // Volatile writes are not optimised away even though the text is released right after.
    volatile auto* characters = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) characters[i] = 0;
    text.clear();
}

}  // namespace

ODBC_SECRET& ODBC_SECRET::operator=(const ODBC_SECRET& other) {
    if (this != &other) {
        wipe(value_);
        value_ = other.value_;
    }
    return *this;
}

ODBC_SECRET::~ODBC_SECRET() { wipe(value_); }

void ODBC_SECRET::wipe(std::string& text) { wipe_text(text); }

void ODBC_SECRET::wipe(std::u16string& text) { wipe_text(text); }

}  // namespace ewf
