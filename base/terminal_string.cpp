/*
 * Checks colour and modifier codes as they are set, then builds the escape sequence around the
 * text on request.
 */
#include "base/terminal_string.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void TERMINAL_STRING::set_foreground_color(int color) {
    require(valid_foreground_color(color), "valid_foreground_color (a_fg_color)");
    foreground_color_ = color;
}

void TERMINAL_STRING::set_modifier(int modifier) {
    require(valid_modifier(modifier), "valid_modifier (a_modifier)");
    modifier_ = modifier;
}

// Modifier 1 with colour 31 gives ESC[1;31m, the text, then ESC[0m, which resets the terminal; an
// unset modifier is left out.
std::string TERMINAL_STRING::out() const {
    std::string result = "\x1b[";
    if (modifier_ != 0) result += std::to_string(modifier_) + ";";
    result += std::to_string(foreground_color_);
    result += "m";
    result += text_;
    result += "\x1b[0m";
    ensure(!result.empty(), "out_not_void");
    return result;
}

}  // namespace ewf
