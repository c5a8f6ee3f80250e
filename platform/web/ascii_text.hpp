#pragma once
// HTTP names (methods, header names) are ASCII and compared without regard to case;
// these helpers never touch bytes above 0x7F, so UTF-8 text passes through unchanged.
#include <string>
#include <string_view>

namespace ewf {

char ascii_upper(char c);
char ascii_lower(char c);
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);
// Whether `text` contains `part`, ignoring ASCII case.
bool ascii_icontains(std::string_view text, std::string_view part);

}  // namespace ewf
