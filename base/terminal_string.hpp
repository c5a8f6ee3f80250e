#pragma once
#include <string>

namespace ewf {

// A text wrapped in an ANSI colour sequence for terminals and log files.
class TERMINAL_STRING {
  public:
    explicit TERMINAL_STRING(std::string text) : text_(std::move(text)) {}

    static bool valid_foreground_color(int color) {
        return color == 30 || color == 31 || color == 32 || color == 34;
    }
    static bool valid_modifier(int modifier) { return modifier == 1 || modifier == 4; }

    void set_foreground_color(int color);
    void set_modifier(int modifier);
    int foreground_color() const { return foreground_color_; }
    int modifier() const { return modifier_; }

    std::string out() const;

  private:
    std::string text_;
    int foreground_color_ = 0;
    int modifier_ = 0;
};

}  // namespace ewf
