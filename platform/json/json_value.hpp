#pragma once
// A JSON document value that remembers how it was written: numbers keep their literal text
// (so "1.50" is written back as "1.50"), strings and member names keep their raw text next to
// the decoded text, and object members keep their order, duplicates included.
//
// Values come from JSON_PARSER, whose depth limit bounds their nesting, or are built by code,
// which builds shallow values. Copy, comparison, writing and destruction recurse once per level,
// so a value must not nest much deeper than the parser's limit.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ewf {

enum class json_kind { null, boolean, number, string, array, object };

// "null", "boolean", "number", "string", "array" or "object", for messages.
std::string_view json_kind_name(json_kind kind);

class JSON_PARSER;

class JSON_VALUE {
  public:
    // One object member: its name decoded and as written, and its value.
    struct MEMBER;

    // A null value.
    JSON_VALUE();
    JSON_VALUE(const JSON_VALUE& other);
    JSON_VALUE(JSON_VALUE&& other) noexcept;
    JSON_VALUE& operator=(const JSON_VALUE& other);
    JSON_VALUE& operator=(JSON_VALUE&& other) noexcept;
    ~JSON_VALUE();

    static JSON_VALUE null();
    static JSON_VALUE boolean(bool value);
    // Written in decimal.
    static JSON_VALUE integer(std::int64_t value);
    // Written as printf "%.17g" gives it, which reads back as the same double. A non-finite value
    // has no JSON form: the result is null.
    static JSON_VALUE real(double value);
    // A number written exactly as `literal`, e.g. a NUMERIC column "12.50" that must not be
    // rounded through a double. Requires a JSON number literal.
    static JSON_VALUE number(std::string_view literal);
    // Requires UTF-8 text, so that the written document is valid JSON.
    static JSON_VALUE string(std::string_view text);
    static JSON_VALUE array();
    static JSON_VALUE object();

    // Whether `text` is a JSON number literal: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    static bool is_number_literal(std::string_view text);

    json_kind kind() const { return kind_; }
    bool is_null() const { return kind_ == json_kind::null; }
    bool is_boolean() const { return kind_ == json_kind::boolean; }
    bool is_number() const { return kind_ == json_kind::number; }
    bool is_string() const { return kind_ == json_kind::string; }
    bool is_array() const { return kind_ == json_kind::array; }
    bool is_object() const { return kind_ == json_kind::object; }

    bool as_boolean() const;

    // Numbers. The literal is the text as written in the source, or as built.
    const std::string& literal() const;
    // A number whose literal has neither fraction nor exponent; false for other kinds.
    bool is_integer_literal() const;
    // An integer literal whose value fits in 64 bits; false for other kinds. "1.0" and "1e2" are
    // not: callers that accept only integers reject them.
    bool is_integer_64() const;
    std::int64_t integer_64() const;
    // The nearest double; beyond the double range, an infinity or zero of the literal's sign.
    double real_64() const;

    // Strings. `raw` is the text between the quotes as written, escapes kept; `decoded` is the
    // UTF-8 text it stands for.
    const std::string& decoded() const;
    const std::string& raw() const;

    // Arrays.
    const std::vector<JSON_VALUE>& items() const;
    // Appends `item`; the reference stays valid until the array grows again.
    JSON_VALUE& push_back(JSON_VALUE item);

    // Objects, members in the order written or put.
    const std::vector<MEMBER>& members() const;
    // The first member named `key` (decoded), or nullptr when there is none or this is not an
    // object.
    const JSON_VALUE* member(std::string_view key) const;
    // The decoded text of the first member named `key`, or nullptr when there is none, it is not
    // a string or this is not an object.
    const std::string* string_member(std::string_view key) const;
    // Replaces the value of the first member named `key`, or appends a member. Requires a UTF-8
    // key. The reference stays valid until the object grows again.
    JSON_VALUE& put(std::string_view key, JSON_VALUE value);

    // Same kind and same text: number literals compare as written ("1.0" differs from "1"),
    // strings and names by decoded text, members in order.
    friend bool operator==(const JSON_VALUE& left, const JSON_VALUE& right);

  private:
    friend class JSON_PARSER;

    explicit JSON_VALUE(json_kind kind);

    json_kind kind_ = json_kind::null;
    bool boolean_ = false;
    // The number literal, or the raw string text.
    std::string text_;
    // The decoded string text when it differs from the raw text (most strings have no escapes),
    // the items of an array or the members of an object.
    std::variant<std::monostate, std::string, std::vector<JSON_VALUE>, std::vector<MEMBER>> content_;
};

struct JSON_VALUE::MEMBER {
    std::string key;      // decoded name
    std::string raw_key;  // name between the quotes as written, escapes kept
    JSON_VALUE value;
};

}  // namespace ewf
