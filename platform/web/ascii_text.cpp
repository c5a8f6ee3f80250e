/*
 * Folds and compares text byte by byte through the two single-character functions, which change
 * only the 26 ASCII letters and do not depend on the locale.
 */
#include "platform/web/ascii_text.hpp"

namespace ewf {

char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ascii_upper(c);
    return result;
}

std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ascii_lower(c);
    return result;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool ascii_icontains(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    // An empty `part` is found at i = 0, even in empty text. A part of 2 bytes in a text of 3 is
    // tried at 0 and 1.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (ascii_iequals(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

}  // namespace ewf
