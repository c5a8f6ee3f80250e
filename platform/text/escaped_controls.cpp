/*
 * Copies text byte by byte, writing control bytes in hexadecimal; bytes from 0x80 up pass
 * unchanged, so UTF-8 characters stay whole.
 */
#include "platform/text/escaped_controls.hpp"

namespace ewf {

std::string escaped_controls(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would otherwise compare as negative and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
        } else {
            escaped += "\\x";
            // The high half comes first: byte 0x1B is written as \x1B.
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return escaped;
}

}  // namespace ewf
