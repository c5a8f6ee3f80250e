#pragma once
#include <string>
#include <string_view>

namespace ewf {

// Decodes %XX escapes; a '%' not followed by two hexadecimal digits stays as it is.
// With `plus_as_space`, '+' becomes a blank (form encoding of query strings).
std::string percent_decode(std::string_view text, bool plus_as_space = false);

}  // namespace ewf
