#pragma once
#include <string>
#include <string_view>

namespace ewf {

// Text made safe for HTML element content and quoted attribute values (& < > " ').
std::string html_escape(std::string_view text);

}  // namespace ewf
