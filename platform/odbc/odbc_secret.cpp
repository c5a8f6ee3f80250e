/*
 * Wipes the old password characters before assignment replaces them or destruction releases them.
 */
#include "platform/odbc/odbc_secret.hpp"

namespace ewf {

ODBC_SECRET& ODBC_SECRET::operator=(const ODBC_SECRET& other) {
    // Self-assignment would wipe the value about to be copied.
    if (this != &other) {
        wipe(value_);
        value_ = other.value_;
    }
    return *this;
}

ODBC_SECRET::~ODBC_SECRET() {
    wipe(value_);
}

}  // namespace ewf
