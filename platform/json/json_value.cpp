/*
 * Builds, reads and compares JSON values held as a kind, a text and a variant for decoded text,
 * items or members. The factories set these parts so that they agree, and the accessors rely on
 * that: each checks the kind with `require` and then reads the matching part directly. Numbers
 * stay text until `integer_64` or `real_64` converts them, so a literal loses nothing on its way
 * through. Strings keep their escaped form, with a decoded copy only where the two differ.
 */
#include "platform/json/json_value.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"

namespace ewf {

std::string_view json_kind_name(json_kind kind) {
    switch (kind) {
        case json_kind::null:
            return "null";
        case json_kind::boolean:
            return "boolean";
        case json_kind::number:
            return "number";
        case json_kind::string:
            return "string";
        case json_kind::array:
            return "array";
        case json_kind::object:
            return "object";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}

JSON_VALUE::JSON_VALUE() = default;
// Keeps the rule that an array or object holds its vector from the start, even when empty.
// `items`, `members`, `push_back` and `put` dereference the variant's pointer without a null test
// and would break without it.
JSON_VALUE::JSON_VALUE(json_kind kind) : kind_(kind) {
    if (kind == json_kind::array) content_.emplace<std::vector<JSON_VALUE>>();
    if (kind == json_kind::object) content_.emplace<std::vector<MEMBER>>();
}
// The copy, move and destruction members are defaulted here rather than in the class because the
// variant holds a vector of MEMBER, which is still incomplete there. A move copies the kind, so
// the source keeps calling itself what it was.
JSON_VALUE::JSON_VALUE(const JSON_VALUE& other) = default;
JSON_VALUE::JSON_VALUE(JSON_VALUE&& other) noexcept = default;
JSON_VALUE& JSON_VALUE::operator=(const JSON_VALUE& other) = default;
JSON_VALUE& JSON_VALUE::operator=(JSON_VALUE&& other) noexcept = default;
JSON_VALUE::~JSON_VALUE() = default;

JSON_VALUE JSON_VALUE::null() {
    return JSON_VALUE();
}

JSON_VALUE JSON_VALUE::boolean(bool value) {
    JSON_VALUE result(json_kind::boolean);
    result.boolean_ = value;
    return result;
}

JSON_VALUE JSON_VALUE::integer(std::int64_t value) {
    // The longest result, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. No terminator is written, hence the end pointer below.
    char buffer[24];
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, value);
    JSON_VALUE result(json_kind::number);
    result.text_.assign(buffer, converted.ptr);
    return result;
}

JSON_VALUE JSON_VALUE::real(double value) {
    if (!std::isfinite(value)) return JSON_VALUE();
    JSON_VALUE result(json_kind::number);
    result.text_ = format_real_17g(value);
    return result;
}

JSON_VALUE JSON_VALUE::number(std::string_view literal) {
    // The text goes into the value unchanged, so anything but a number literal would end up in the
    // document as it stands.
    require(is_number_literal(literal), "is_number_literal");
    JSON_VALUE result(json_kind::number);
    result.text_ = literal;
    return result;
}

JSON_VALUE JSON_VALUE::string(std::string_view text) {
    require(JSON_PARSER::is_valid_utf8(text), "is_utf8");
    JSON_VALUE result(json_kind::string);
    result.text_ = escape_json_string(text);
    // Stored only when escaping changed something; otherwise `decoded` falls back on the raw text.
    if (result.text_ != text) result.content_.emplace<std::string>(text);
    return result;
}

JSON_VALUE JSON_VALUE::array() {
    return JSON_VALUE(json_kind::array);
}

JSON_VALUE JSON_VALUE::object() {
    return JSON_VALUE(json_kind::object);
}

// Walks the grammar once and accepts only if the walk ends exactly at the end of the text. For
// "1.50" the position goes 1, 2, 4, which is the size. Empty text fails at the first digit.
bool JSON_VALUE::is_number_literal(std::string_view text) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        return at > start;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
        // A leading zero ends the integer part, so "01" stops at position 1 and fails the final
        // length test.
        ++at;
    } else if (at >= text.size() || text[at] < '1' || text[at] > '9' || !digits()) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}

bool JSON_VALUE::as_boolean() const {
    require(is_boolean(), "is_boolean");
    return boolean_;
}

const std::string& JSON_VALUE::literal() const {
    require(is_number(), "is_number");
    return text_;
}

bool JSON_VALUE::is_integer_literal() const {
    return is_number() && text_.find_first_of(".eE") == std::string::npos;
}

namespace {
// The value of an integer literal, or false when it does not fit.
bool parse_integer_64(const std::string& literal, std::int64_t& value) {
    const char* const end = literal.data() + literal.size();
    const auto parsed = std::from_chars(literal.data(), end, value);
    // Both tests are needed: the error code catches overflow, such as 9223372036854775808, and the
    // end pointer catches a literal read only in part.
    return parsed.ec == std::errc() && parsed.ptr == end;
}
}  // namespace

bool JSON_VALUE::is_integer_64() const {
    std::int64_t value = 0;
    return is_integer_literal() && parse_integer_64(text_, value);
}

std::int64_t JSON_VALUE::integer_64() const {
    std::int64_t value = 0;
    // The checked expression also fills `value`, so it must be evaluated for the result to be
    // right. The literal test comes first and keeps other kinds from being parsed.
    require(is_integer_literal() && parse_integer_64(text_, value), "is_integer_64");
    return value;
}

double JSON_VALUE::real_64() const {
    require(is_number(), "is_number");
    double value = 0.0;
    const char* const end = text_.data() + text_.size();
    const auto parsed = std::from_chars(text_.data(), end, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod gives the signed infinity or zero. The
        // process stays in the C locale, so its decimal point is '.'.
        value = std::strtod(text_.c_str(), nullptr);
    }
    return value;
}

const std::string& JSON_VALUE::decoded() const {
    require(is_string(), "is_string");
    // Null when the content is empty, which for a string means that raw and decoded text are the
    // same.
    const std::string* unescaped = std::get_if<std::string>(&content_);
    return unescaped != nullptr ? *unescaped : text_;
}

const std::string& JSON_VALUE::raw() const {
    require(is_string(), "is_string");
    return text_;
}

const std::vector<JSON_VALUE>& JSON_VALUE::items() const {
    require(is_array(), "is_array");
    return *std::get_if<std::vector<JSON_VALUE>>(&content_);
}

// Takes the item by value, so passing a copy of one of this array's own items is sound even if the
// vector reallocates.
JSON_VALUE& JSON_VALUE::push_back(JSON_VALUE item) {
    require(is_array(), "is_array");
    return std::get_if<std::vector<JSON_VALUE>>(&content_)->emplace_back(std::move(item));
}

const std::vector<JSON_VALUE::MEMBER>& JSON_VALUE::members() const {
    require(is_object(), "is_object");
    return *std::get_if<std::vector<MEMBER>>(&content_);
}

// Searches from the front, so {"a":1,"a":2} gives 1 for "a". The cost grows with the number of
// members. The pointer leads into this object and does not outlast a change to its member list.
const JSON_VALUE* JSON_VALUE::member(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const MEMBER& candidate : *std::get_if<std::vector<MEMBER>>(&content_)) {
        if (candidate.key == key) return &candidate.value;
    }
    return nullptr;
}

const std::string* JSON_VALUE::string_member(std::string_view key) const {
    const JSON_VALUE* found = member(key);
    if (found == nullptr || !found->is_string()) return nullptr;
    // Points at text stored inside the member, so it lives no longer than that member's value.
    return &found->decoded();
}

JSON_VALUE& JSON_VALUE::put(std::string_view key, JSON_VALUE value) {
    require(is_object(), "is_object");
    require(JSON_PARSER::is_valid_utf8(key), "is_utf8");
    std::vector<MEMBER>& members = *std::get_if<std::vector<MEMBER>>(&content_);
    for (MEMBER& candidate : members) {
        if (candidate.key == key) {
            // The member keeps its position and its name as written; later duplicates of the name
            // stay untouched.
            candidate.value = std::move(value);
            return candidate.value;
        }
    }
    MEMBER& added = members.emplace_back();
    added.key = key;
    // A new member needs both forms of its name: `key` is what lookups compare, `raw_key` the
    // escaped form.
    added.raw_key = escape_json_string(key);
    added.value = std::move(value);
    return added.value;
}

bool operator==(const JSON_VALUE& left, const JSON_VALUE& right) {
    if (left.kind_ != right.kind_) return false;
    switch (left.kind_) {
        case json_kind::null:
            return true;
        case json_kind::boolean:
            return left.boolean_ == right.boolean_;
        case json_kind::number:
            return left.text_ == right.text_;
        case json_kind::string:
            return left.decoded() == right.decoded();
        case json_kind::array:
            // The vector comparison checks the sizes and then calls this operator for the items,
            // one level deeper.
            return left.items() == right.items();
        case json_kind::object: {
            const std::vector<JSON_VALUE::MEMBER>& left_members = left.members();
            const std::vector<JSON_VALUE::MEMBER>& right_members = right.members();
            if (left_members.size() != right_members.size()) return false;
            for (std::size_t i = 0; i < left_members.size(); ++i) {
                // Members are paired by position, so the same members in another order make the
                // objects unequal. Only `key` is compared, so the way a name was escaped does not
                // matter.
                if (left_members[i].key != right_members[i].key) return false;
                if (!(left_members[i].value == right_members[i].value)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace ewf
