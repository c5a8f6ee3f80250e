/*
 * Turns a JSON value tree into text by appending to one string the caller owns, so nested values
 * need no strings of their own. append_json_text walks the tree recursively and copies number
 * literals, string bodies and keys as the value holds them. The escaping and real formatting
 * functions are not called on that walk; they produce pieces of the same form for code that builds
 * JSON by hand.
 */
#include "platform/json/json_writer.hpp"

#include <charconv>
#include <cmath>

#include "platform/json/json_value.hpp"

namespace ewf {

namespace {
// Whether the byte is written as an escape rather than as itself.
bool needs_escape(unsigned char c) {
    // The unsigned parameter matters: as a signed char, a UTF-8 byte such as 0xC3 would be
    // negative and pass the first test.
    return c < 0x20 || c == '"' || c == '\\';
}
}  // namespace

void append_escaped_json_string(std::string& out, std::string_view text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    // Bytes from run_start up to `at` need no escape and are not copied yet; they go out in one
    // append at the next escape or at the end. For a"b, the run a is appended, then the escaped
    // quote, and run_start becomes 2, so the last append adds b.
    std::size_t run_start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (!needs_escape(c)) continue;
        out.append(text, run_start, at - run_start);
        run_start = at + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex_digits[c >> 4];
                out += hex_digits[c & 0x0F];
                break;
        }
    }
    // When the text is empty or ends in an escaped byte, run_start equals the size, which append
    // accepts and adds nothing.
    out.append(text, run_start, text.size() - run_start);
}

std::string escape_json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_json_string(out, text);
    return out;
}

std::string format_real_17g(double value) {
    // JSON has no form for NaN or the infinities.
    if (!std::isfinite(value)) return "null";
    // to_chars with general format and precision 17 is "%.17g" without the locale.
    char buffer[32];
    // The longest result has 24 characters, as in -1.7976931348623157e+308, so the buffer always
    // suffices and the error code is not looked at. to_chars writes no terminating zero; the end
    // comes from converted.ptr.
    const auto converted =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, converted.ptr);
}

void append_json_text(std::string& out, const JSON_VALUE& value) {
    switch (value.kind()) {
        case json_kind::null:
            out += "null";
            break;
        case json_kind::boolean:
            out += value.as_boolean() ? "true" : "false";
            break;
        case json_kind::number:
            out += value.literal();
            break;
        case json_kind::string:
            out += '"';
            // Must already be escaped, as nothing is escaped here; escaping it again would double
            // its backslashes.
            out += value.raw();
            out += '"';
            break;
        case json_kind::array: {
            out += '[';
            bool first = true;
            for (const JSON_VALUE& item : value.items()) {
                if (!first) out += ',';
                first = false;
                append_json_text(out, item);
            }
            out += ']';
            break;
        }
        case json_kind::object: {
            out += '{';
            bool first = true;
            for (const JSON_VALUE::MEMBER& member : value.members()) {
                if (!first) out += ',';
                first = false;
                out += '"';
                out += member.raw_key;
                out += "\":";
                append_json_text(out, member.value);
            }
            out += '}';
            break;
        }
    }
}

std::string to_json_text(const JSON_VALUE& value) {
    std::string out;
    append_json_text(out, value);
    return out;
}

}  // namespace ewf
