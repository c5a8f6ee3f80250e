#pragma once
// Strict JSON (RFC 8259) reader: one value with optional whitespace around it; no comments,
// trailing commas, leading zeros, NaN or Infinity; no raw control characters, lone surrogate
// escapes or invalid UTF-8 in strings. Nesting is limited so that a hostile body cannot exhaust
// the stack, here or later when the value is copied, written or destroyed.
//
//     const JSON_PARSER parsed = JSON_PARSER::parse(body);
//     if (!parsed.is_valid()) return bad_request(parsed.error_text());
//     use(parsed.root());
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_value.hpp"

namespace ewf {

class JSON_PARSER {
  public:
    static constexpr std::size_t default_max_depth = 512;

    // Reads `text`, whose arrays and objects may nest `max_depth` deep. The result does not
    // refer to `text`.
    static JSON_PARSER parse(std::string_view text, std::size_t max_depth = default_max_depth);

    bool is_valid() const { return valid_; }
    // What is wrong and at which byte offset, e.g. "unexpected character '}' at offset 12";
    // empty when valid.
    const std::string& error_text() const { return error_text_; }
    // Byte offset of the error; 0 when valid.
    std::size_t error_offset() const { return error_offset_; }

    const JSON_VALUE& root() const;
    // Moves the root out, for callers that keep it longer than the parser; root() is null after.
    JSON_VALUE take_root();

    // Whether `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing past
    // U+10FFFF.
    static bool is_valid_utf8(std::string_view text);

  private:
    JSON_PARSER(std::string_view text, std::size_t max_depth);

    void run();
    bool parse_value(JSON_VALUE& out, std::size_t depth);
    bool parse_array(JSON_VALUE& out, std::size_t depth);
    bool parse_object(JSON_VALUE& out, std::size_t depth);
    // Leaves `decoded` empty and `escaped` false when the decoded text is the raw text.
    bool parse_string(std::string& raw, std::string& decoded, bool& escaped);
    bool parse_escape(std::string& decoded);
    bool parse_hex4(std::size_t at, unsigned& unit);
    bool parse_number(JSON_VALUE& out);
    bool parse_word(std::string_view word);
    void skip_whitespace();
    // Records the error; returns false so that callers can `return fail(...)`.
    bool fail(std::size_t offset, std::string_view what);
    // "unexpected character 'x'" or "unexpected end of text" at the current offset.
    bool fail_unexpected(std::string_view context = {});

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t max_depth_;
    bool valid_ = false;
    std::string error_text_;
    std::size_t error_offset_ = 0;
    JSON_VALUE root_;
    // Items and members of the open arrays and objects, innermost last. Each container gets its
    // elements in one exactly sized allocation when it closes, which keeps large documents small.
    std::vector<JSON_VALUE> open_items_;
    std::vector<JSON_VALUE::MEMBER> open_members_;
};

}  // namespace ewf
