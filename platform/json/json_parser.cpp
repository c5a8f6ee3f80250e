/*
 * Turns JSON text into a tree of JSON_VALUE by recursive descent over a single cursor, `at_`,
 * which the parse functions advance as they accept input. `parse` runs the whole job: `run` reads
 * one value, `parse_value` picks a reader by the first character, and arrays and objects call back
 * into it one level deeper. A reader returns false after recording an error through `fail`, and
 * its callers pass that false straight up, so parsing ends at the first error. Elements of
 * unfinished containers wait on two stacks shared by all nesting levels. The result counts as
 * valid only once nothing but whitespace follows the value.
 */
#include "platform/json/json_parser.hpp"

#include <iterator>
#include <utility>

#include "platform/core/contract.hpp"

namespace ewf {

namespace {

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    // Gives 0 past the end of the text. No continuation range includes 0, so a sequence cut off by
    // the end fails like a malformed one, without separate length checks. `at` itself must lie
    // inside the text, since a lead of 0 would count as a one-byte character.
    const auto byte = [&](std::size_t i) -> unsigned {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        const unsigned b = byte(i);
        return b >= low && b <= high;
    };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong
    // forms; they match no branch and end at the final 0.
    if (lead >= 0xC2 && lead <= 0xDF) return continues(at + 1) ? 2 : 0;
    // The narrowed second-byte ranges exclude overlong forms, UTF-16 surrogates and code points
    // past U+10FFFF.
    if (lead == 0xE0) return continues(at + 1, 0xA0) && continues(at + 2) ? 3 : 0;
    // Must come before the 0xE1 to 0xEF range below, which includes 0xED and would let surrogates
    // through: ED 9F BF is U+D7FF, while ED A0 80 would be U+D800.
    if (lead == 0xED) return continues(at + 1, 0x80, 0x9F) && continues(at + 2) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF) return continues(at + 1) && continues(at + 2) ? 3 : 0;
    if (lead == 0xF0) return continues(at + 1, 0x90) && continues(at + 2) && continues(at + 3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3)
        return continues(at + 1) && continues(at + 2) && continues(at + 3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point, so a second byte of 0x90 or more is refused,
    // as are leads from 0xF5 up.
    if (lead == 0xF4) return continues(at + 1, 0x80, 0x8F) && continues(at + 2) && continues(at + 3) ? 4 : 0;
    return 0;
}

// Splits the code point into groups of six bits from the low end, the lead byte taking what is
// left. U+20AC gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC. It checks nothing
// itself: `parse_escape` refuses lone surrogates before calling it, and a surrogate pair cannot
// exceed U+10FFFF.
void append_utf8(std::string& out, unsigned code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// "'x'" for a printable ASCII character, "byte 0xNN" for anything else, so that messages stay
// readable ASCII whatever the input.
std::string describe_byte(unsigned char c) {
    // Takes an unsigned char so that bytes from 0x80 up do not turn negative, which would break
    // both this comparison and the table indexes below.
    if (c >= 0x20 && c < 0x7F) return std::string("character '") + static_cast<char>(c) + "'";
    static constexpr char hex_digits[] = "0123456789abcdef";
    return std::string("byte 0x") + hex_digits[c >> 4] + hex_digits[c & 0x0F];
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

JSON_PARSER::JSON_PARSER(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

JSON_PARSER JSON_PARSER::parse(std::string_view text, std::size_t max_depth) {
    JSON_PARSER parser(text, max_depth);
    parser.run();
    // The view is dropped because the caller's buffer may be gone before the result is. Error text
    // and offset are already stored by value, so nothing needs the cursor any more.
    parser.text_ = {};
    parser.at_ = 0;
    return parser;
}

// Steps from sequence to sequence, so a stray continuation byte is met as a lead and refused.
// Empty text is valid.
bool JSON_PARSER::is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

const JSON_VALUE& JSON_PARSER::root() const {
    require(is_valid(), "is_valid");
    return root_;
}

JSON_VALUE JSON_PARSER::take_root() {
    require(is_valid(), "is_valid");
    JSON_VALUE taken = std::move(root_);
    // A move leaves the kind as it was, so without this an array root would still call itself an
    // array after its items had gone. The parser stays valid, and a second call gives null.
    root_ = JSON_VALUE();
    return taken;
}

void JSON_PARSER::run() {
    skip_whitespace();
    const bool parsed = parse_value(root_, 0);
    // After a failure these still hold the elements of containers that never closed; after a
    // success they are already empty.
    open_items_ = {};
    open_members_ = {};
    if (!parsed) {
        // A failed parse may have partly filled the root, for example with `true` set before its
        // word was checked.
        root_ = JSON_VALUE();
        return;
    }
    skip_whitespace();
    // Catches text such as "1 2": the value ends after the 1, and the error is reported at offset
    // 2.
    if (at_ < text_.size()) {
        fail_unexpected(" after the value");
        root_ = JSON_VALUE();
        return;
    }
    valid_ = true;
}

// A later call replaces what an earlier one recorded; `parse_escape` relies on this to reword an
// error from `parse_hex4`.
bool JSON_PARSER::fail(std::size_t offset, std::string_view what) {
    error_offset_ = offset;
    error_text_ = what;
    error_text_ += " at offset ";
    error_text_ += std::to_string(offset);
    return false;
}

bool JSON_PARSER::fail_unexpected(std::string_view context) {
    std::string what = at_ < text_.size()
                           ? "unexpected " + describe_byte(static_cast<unsigned char>(text_[at_]))
                           : "unexpected end of text";
    what += context;
    return fail(at_, what);
}

void JSON_PARSER::skip_whitespace() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
        ++at_;
    }
}

// Expects `at_` on the first character of a value, past any whitespace.
bool JSON_PARSER::parse_value(JSON_VALUE& out, std::size_t depth) {
    if (at_ >= text_.size()) return fail_unexpected();
    switch (text_[at_]) {
        case '{':
            return parse_object(out, depth);
        case '[':
            return parse_array(out, depth);
        case '"': {
            out.kind_ = json_kind::string;
            std::string decoded;
            bool escaped = false;
            if (!parse_string(out.text_, decoded, escaped)) return false;
            // Without escapes the decoded text equals the raw text, and the content stays empty to
            // avoid a second copy.
            if (escaped) out.content_.emplace<std::string>(std::move(decoded));
            return true;
        }
        case 't':
            out = JSON_VALUE::boolean(true);
            return parse_word("true");
        case 'f':
            out = JSON_VALUE::boolean(false);
            return parse_word("false");
        case 'n':
            out = JSON_VALUE();
            return parse_word("null");
        default:
            if (text_[at_] == '-' || is_digit(text_[at_])) return parse_number(out);
            return fail_unexpected();
    }
}

// Reports the first character that differs, so "trux" fails at offset 3. What follows the word is
// left to the caller: in "truex" the x is refused as text after the value.
bool JSON_PARSER::parse_word(std::string_view word) {
    for (const char expected : word) {
        if (at_ >= text_.size() || text_[at_] != expected) return fail_unexpected();
        ++at_;
    }
    return true;
}

bool JSON_PARSER::parse_array(JSON_VALUE& out, std::size_t depth) {
    // The outermost container has depth 0, so a limit of 2 accepts [[1]] and refuses [[[1]]] at
    // its third bracket.
    if (depth >= max_depth_)
        return fail(at_, "nesting deeper than " + std::to_string(max_depth_) + " levels");
    ++at_;
    skip_whitespace();
    // Marks where this array's items start on the shared stack. It is an index because nested
    // pushes may reallocate the vector and invalidate iterators. For [1,[2,3]] the inner array
    // starts at 1, takes 2 and 3 when it closes, and is then pushed itself, leaving two items for
    // the outer array.
    const std::size_t first = open_items_.size();
    if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
    } else {
        while (true) {
            JSON_VALUE item;
            if (!parse_value(item, depth + 1)) return false;
            open_items_.push_back(std::move(item));
            skip_whitespace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                // The loop now requires another value, so the bracket in "[1,]" is refused by
                // `parse_value`.
                skip_whitespace();
            } else if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                break;
            } else {
                return fail_unexpected(" in array");
            }
        }
    }
    out.kind_ = json_kind::array;
    auto& items = out.content_.emplace<std::vector<JSON_VALUE>>();
    const auto begin = open_items_.begin() + static_cast<std::ptrdiff_t>(first);
    items.assign(std::make_move_iterator(begin), std::make_move_iterator(open_items_.end()));
    // Removes the moved-from items, so that the enclosing array finds its own items on top again.
    // For an empty array the range is empty.
    open_items_.erase(begin, open_items_.end());
    return true;
}

bool JSON_PARSER::parse_object(JSON_VALUE& out, std::size_t depth) {
    if (depth >= max_depth_)
        return fail(at_, "nesting deeper than " + std::to_string(max_depth_) + " levels");
    ++at_;
    skip_whitespace();
    const std::size_t first = open_members_.size();
    if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
    } else {
        while (true) {
            // Also refuses a trailing comma: after "," a closing brace is not a quote.
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail_unexpected(" where a member name belongs");
            JSON_VALUE::MEMBER member;
            bool escaped = false;
            if (!parse_string(member.raw_key, member.key, escaped)) return false;
            // `parse_string` leaves the key empty when there was no escape, while lookups compare
            // `key`, so it must be filled here.
            if (!escaped) member.key = member.raw_key;
            skip_whitespace();
            if (at_ >= text_.size() || text_[at_] != ':') return fail_unexpected(" after a member name");
            ++at_;
            skip_whitespace();
            if (!parse_value(member.value, depth + 1)) return false;
            // Names are not compared with earlier ones, so duplicates are all kept in their order.
            open_members_.push_back(std::move(member));
            skip_whitespace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                skip_whitespace();
            } else if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                break;
            } else {
                return fail_unexpected(" in object");
            }
        }
    }
    out.kind_ = json_kind::object;
    auto& members = out.content_.emplace<std::vector<JSON_VALUE::MEMBER>>();
    const auto begin = open_members_.begin() + static_cast<std::ptrdiff_t>(first);
    members.assign(std::make_move_iterator(begin), std::make_move_iterator(open_members_.end()));
    open_members_.erase(begin, open_members_.end());
    return true;
}

// Expects `at_` on the opening quote.
bool JSON_PARSER::parse_string(std::string& raw, std::string& decoded, bool& escaped) {
    // Plain characters are copied in runs rather than one by one. For ab\tcd, "ab" is appended at
    // the backslash, the escape adds a tab, and "cd" is appended at the closing quote.
    const std::size_t start = ++at_;
    std::size_t run_start = start;
    escaped = false;
    while (true) {
        if (at_ >= text_.size()) return fail(at_, "unterminated string");
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"') break;
        if (c == '\\') {
            decoded.append(text_, run_start, at_ - run_start);
            escaped = true;
            if (!parse_escape(decoded)) return false;
            // The next run starts after the escape, so its source characters do not reach the
            // decoded text.
            run_start = at_;
        } else if (c < 0x20) {
            return fail(at_, "control " + describe_byte(c) + " in string");
        } else if (c < 0x80) {
            ++at_;
        } else {
            const std::size_t length = utf8_sequence_length(text_, at_);
            if (length == 0) return fail(at_, "invalid UTF-8 in string");
            at_ += length;
        }
    }
    raw.assign(text_, start, at_ - start);
    if (escaped) decoded.append(text_, run_start, at_ - run_start);
    ++at_;
    return true;
}

// Expects `at_` on the backslash; leaves it past the escape.
bool JSON_PARSER::parse_escape(std::string& decoded) {
    const std::size_t start = at_;
    if (at_ + 1 >= text_.size()) return fail(at_ + 1, "unterminated string");
    const char kind = text_[at_ + 1];
    // The cursor moves before the escape is checked, so errors below use `start` to point at the
    // backslash.
    at_ += 2;
    switch (kind) {
        case '"':
            decoded += '"';
            return true;
        case '\\':
            decoded += '\\';
            return true;
        case '/':
            decoded += '/';
            return true;
        case 'b':
            decoded += '\b';
            return true;
        case 'f':
            decoded += '\f';
            return true;
        case 'n':
            decoded += '\n';
            return true;
        case 'r':
            decoded += '\r';
            return true;
        case 't':
            decoded += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail(start, "invalid escape with " + describe_byte(static_cast<unsigned char>(kind)));
    }
    unsigned unit = 0;
    if (!parse_hex4(start, unit)) return false;
    at_ = start + 6;
    // A low surrogate may only follow a high one, and the pair is consumed together below, so one
    // met here stands alone.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(start, "lone surrogate escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A high surrogate counts only with a low surrogate escape right after it.
        unsigned low = 0;
        if (at_ + 1 >= text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u' || !parse_hex4(at_, low) ||
            low < 0xDC00 || low > 0xDFFF) {
            return fail(start, "lone surrogate escape");
        }
        at_ += 6;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(decoded, unit);
    return true;
}

// Reads the four hex digits of the \u escape starting at `escape`.
bool JSON_PARSER::parse_hex4(std::size_t escape, unsigned& unit) {
    unit = 0;
    for (std::size_t i = escape + 2; i < escape + 6; ++i) {
        if (i >= text_.size()) return fail(i, "unterminated string");
        const char c = text_[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return fail(escape, "invalid \\u escape");
        }
        // Digits 0041 give 0, 0, 4 and then 4 * 16 + 1 = 65. Four digits cannot exceed 0xFFFF.
        unit = unit * 16 + digit;
    }
    return true;
}

// Checks the grammar and keeps the literal without converting it, so size and precision are
// unlimited here: 1e999 is accepted as written. Expects `at_` on '-' or a digit.
bool JSON_PARSER::parse_number(JSON_VALUE& out) {
    const std::size_t start = at_;
    const auto digits = [&] {
        const std::size_t first = at_;
        while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        return at_ > first;
    };
    if (text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
        ++at_;
        // Reported at the start of the number, sign included, rather than at the extra digit.
        if (at_ < text_.size() && is_digit(text_[at_])) return fail(start, "leading zero in number");
    } else if (!digits()) {
        return fail_unexpected(" in number");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        if (!digits()) return fail_unexpected(" in number");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digits()) return fail_unexpected(" in number");
    }
    out.kind_ = json_kind::number;
    out.text_.assign(text_, start, at_ - start);
    return true;
}

}  // namespace ewf
