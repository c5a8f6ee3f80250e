/*
 * Copies the text in one pass, replacing five characters with entities. The output is not scanned
 * again within a call, but a second call escapes it again: "<" becomes "&lt;", then "&amp;lt;".
 */
#include "platform/web/html_escape.hpp"

namespace ewf {

std::string html_escape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            case '\'':
                result += "&#39;";
                break;
            default:
                result += c;
                break;
        }
    }
    return result;
}

}  // namespace ewf
