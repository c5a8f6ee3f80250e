#pragma once
// Case-insensitive lex-style regular expressions over UTF-8 text. A pattern compiles to a
// Thompson NFA that is run by state-set simulation, so matching costs O(text x pattern)
// and never recurses per text character: long request bodies cannot blow the stack and
// no pattern can make matching exponential.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ewf {

class REGEX_MATCHER {
  public:
    // Compilation recurses once per group, so deeper nesting is refused rather than risked.
    static constexpr std::size_t max_group_depth = 200;

    // Not compiled: matches nothing until `compile` succeeds.
    REGEX_MATCHER() = default;
    explicit REGEX_MATCHER(std::string_view pattern);

    // Replaces any previous pattern; on a syntax error the matcher is left not compiled.
    void compile(std::string_view pattern);

    bool is_compiled() const { return compiled_; }
    const std::string& pattern() const { return pattern_; }

    // Without "^" a match may start at any character of `text` (so an empty text never
    // matches); without "$" it may end anywhere. Always false when not compiled.
    bool matches(std::string_view text) const;

  private:
    enum class state_kind : unsigned char { literal, any, char_class, split, accept };

    struct STATE {
        state_kind kind;
        char32_t literal;         // folded, for `literal`
        std::size_t class_index;  // into classes_, for `char_class`
        std::size_t out;
        std::size_t out1;  // second branch, for `split`
    };

    struct CHAR_CLASS {
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool negated = false;
        bool contains(char32_t c) const;
    };

    // A partly built automaton: its entry state and the exits still to be connected.
    // An exit is encoded as state * 2 + (1 for out1, 0 for out).
    struct FRAGMENT {
        std::size_t start;
        std::vector<std::size_t> exits;
    };

    struct CURSOR {
        const std::vector<char32_t>& input;
        std::size_t pos;
        std::size_t end;
        bool at_end() const { return pos >= end; }
        char32_t peek() const { return input[pos]; }
    };

    std::optional<FRAGMENT> parse_alternation(CURSOR& cursor, std::size_t depth);
    std::optional<FRAGMENT> parse_sequence(CURSOR& cursor, std::size_t depth);
    std::optional<FRAGMENT> parse_atom(CURSOR& cursor, std::size_t depth);
    std::optional<FRAGMENT> parse_class(CURSOR& cursor);

    std::size_t add_state(state_kind kind, std::size_t out = none, std::size_t out1 = none);
    FRAGMENT single(std::size_t state);
    void connect(const std::vector<std::size_t>& exits, std::size_t target);

    // Adds `state` and everything reachable from it through splits; tells whether it reached accept.
    bool add_closure(std::vector<std::size_t>& set, std::size_t state, std::vector<std::size_t>& seen,
                     std::size_t generation, std::vector<std::size_t>& pending) const;
    bool accepts(const STATE& state, char32_t folded) const;

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::string pattern_;
    bool compiled_ = false;
    bool anchored_start_ = false;
    bool anchored_end_ = false;
    std::size_t start_ = none;
    std::vector<STATE> states_;
    std::vector<CHAR_CLASS> classes_;
};

}  // namespace ewf
