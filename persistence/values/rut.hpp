#pragma once
// A tax number: a text that is either empty or ten characters with '-' as the ninth.
// Stored and written like any text; the validity rule is the only thing it adds.
#include <string>
#include <string_view>

namespace ewf {

class RUT {
  public:
    // An empty tax number.
    RUT() = default;
    // Any text; a non-empty one that is not a valid tax number breaks the invariant here.
    explicit RUT(std::string text);
    // Refuses an invalid text before making anything.
    static RUT make_from_string_8(const std::string& s);

    // Empty, or 10 characters whose 9th is '-'; no check digit is verified.
    static bool is_valid_string(std::string_view s);

    bool is_empty() const { return text_.empty(); }
    const std::string& to_string_8() const { return text_; }

    friend bool operator==(const RUT&, const RUT&) = default;

  private:
    void check_invariant() const;

    std::string text_;
};

}  // namespace ewf
