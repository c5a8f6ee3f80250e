#pragma once
// Compact JSON text: no whitespace, members in their order. Entities that build their JSON text
// by hand use the escaping and real formatting below so that all our output agrees.
#include <string>
#include <string_view>

namespace ewf {

class JSON_VALUE;

// The value as compact JSON text. Parsed numbers and strings are written as they were read;
// built ones as the functions below give them.
std::string to_json_text(const JSON_VALUE& value);
void append_json_text(std::string& out, const JSON_VALUE& value);

// `text` escaped for use between JSON quotes (the quotes are not added): '"' and '\' are
// backslashed, \b \f \n \r \t are used, other bytes below 0x20 become \u00xx, and everything else,
// '/' and non-ASCII UTF-8 included, is kept as is.
std::string escape_json_string(std::string_view text);
void append_escaped_json_string(std::string& out, std::string_view text);

// `value` as printf "%.17g" writes it in the C locale (1500.0 gives "1500", 0.1 gives
// "0.10000000000000001"), which reads back as the same double; "null" when it is not finite.
std::string format_real_17g(double value);

}  // namespace ewf
