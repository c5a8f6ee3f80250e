/*
 * Prints the value between double quotes, which keeps an empty text or outer spaces visible.
 */
#include "platform/odbc/odbc_text.hpp"

#include <ostream>

namespace ewf {

std::ostream& operator<<(std::ostream& out, const ODBC_TEXT& value) {
    return out << '"' << value.text << '"';
}

}  // namespace ewf
