/*
 * Compiles a pattern into a graph of numbered states and searches a text by following every live
 * state at once, so there is no backtracking and the work per character is bounded by the size of
 * the graph. A recursive descent parser builds fragments, each a start state plus the exits still
 * to be connected; compile joins the last exits to the accepting state. Letter case is ignored for
 * ASCII only, by folding both pattern literals and text. A pattern that cannot be parsed leaves
 * compiled_ false, and matches then answers false for every text.
 */
#include "platform/text/regex_matcher.hpp"

namespace ewf {

namespace {

// Stands for any byte that is not part of well-formed UTF-8: beyond Unicode, so no pattern
// character equals it, yet "." and negated classes still consume it as one character.
constexpr char32_t invalid_code_point = 0x110000;

// Decodes the character at `pos` and moves past it; malformed input consumes a single byte.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are let in here; the minimum test below turns them away as overlong.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        ++pos;
        return invalid_code_point;
    }
    // A sequence cut off by the end of the text is malformed; only its lead byte is consumed, so
    // the bytes after it are decoded on their own.
    if (text.size() - pos < length) {
        ++pos;
        return invalid_code_point;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0u) != 0x80u) {
            ++pos;
            return invalid_code_point;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms and surrogates would let one character hide behind another.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return invalid_code_point;
    }
    pos += length;
    return value;
}

char32_t fold(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

// Expects an already folded character; it gives the upper-case partner of an ASCII letter and
// leaves others alone.
char32_t unfold(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

// Lex escapes for the common control characters; any other escaped character is literal.
char32_t unescape(char32_t c) {
    switch (c) {
        case U'n':
            return U'\n';
        case U't':
            return U'\t';
        case U'r':
            return U'\r';
        default:
            return c;
    }
}

}  // namespace

REGEX_MATCHER::REGEX_MATCHER(std::string_view pattern) {
    compile(pattern);
}

bool REGEX_MATCHER::CHAR_CLASS::contains(char32_t c) const {
    // Ranges are tested against both cases so "[a-z]" takes "Q" and "[^a]" refuses "A".
    const char32_t lower = fold(c);
    const char32_t upper = unfold(lower);
    bool found = false;
    for (const auto& [first, last] : ranges) {
        if ((c >= first && c <= last) || (lower >= first && lower <= last) ||
            (upper >= first && upper <= last)) {
            found = true;
            break;
        }
    }
    // Negation is applied once, after all ranges: with "[^a]", "A" is found through its lower case
    // and so refused.
    return found != negated;
}

void REGEX_MATCHER::compile(std::string_view pattern) {
    // Everything from an earlier pattern is cleared first, and compiled_ stays false until the
    // very end, so each early return leaves a matcher that matches nothing.
    pattern_ = std::string(pattern);
    compiled_ = false;
    anchored_start_ = false;
    anchored_end_ = false;
    start_ = none;
    states_.clear();
    classes_.clear();

    std::vector<char32_t> input;
    input.reserve(pattern.size());
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char32_t c = decode_utf8(pattern, pos);
        if (c == invalid_code_point) return;
        input.push_back(c);
    }

    std::size_t begin = 0;
    std::size_t end = input.size();
    if (begin < end && input[begin] == U'^') {
        anchored_start_ = true;
        ++begin;
    }
    // The final "$" anchors only when no backslash escapes it; skip escape pairs to tell.
    std::size_t last_unescaped = none;
    // In "a\$" the last unescaped character is "a", so the "$" stays a literal. In "a\\$" the
    // backslashes pair up and the "$" is an anchor.
    for (std::size_t i = begin; i < end; ++i) {
        if (input[i] == U'\\') {
            ++i;
        } else {
            last_unescaped = i;
        }
    }
    if (last_unescaped != none && last_unescaped + 1 == end && input[last_unescaped] == U'$') {
        anchored_end_ = true;
        --end;
    }

    // Added before parsing so that its index is known when the open exits are connected.
    const std::size_t accept = add_state(state_kind::accept);
    // An empty pattern, or one made of anchors alone, has nothing to parse; the parser would
    // refuse it as an empty branch.
    if (begin == end) {
        start_ = accept;
    } else {
        CURSOR cursor{input, begin, end};
        auto body = parse_alternation(cursor, 0);
        if (!body || !cursor.at_end()) {  // a stray ")" stops the parse early
            states_.clear();
            classes_.clear();
            return;
        }
        connect(body->exits, accept);
        start_ = body->start;
    }
    compiled_ = true;
}

// Handles "a|b|c" from left to right: each further branch gets a split state that leads to
// everything so far and to the new branch. Exits of all branches are gathered, so whatever follows
// is connected to each of them.
std::optional<REGEX_MATCHER::FRAGMENT> REGEX_MATCHER::parse_alternation(CURSOR& cursor, std::size_t depth) {
    auto result = parse_sequence(cursor, depth);
    if (!result) return std::nullopt;
    while (!cursor.at_end() && cursor.peek() == U'|') {
        ++cursor.pos;
        auto branch = parse_sequence(cursor, depth);
        if (!branch) return std::nullopt;
        const std::size_t split = add_state(state_kind::split, result->start, branch->start);
        result->start = split;
        result->exits.insert(result->exits.end(), branch->exits.begin(), branch->exits.end());
    }
    return result;
}

std::optional<REGEX_MATCHER::FRAGMENT> REGEX_MATCHER::parse_sequence(CURSOR& cursor, std::size_t depth) {
    std::optional<FRAGMENT> result;
    while (!cursor.at_end() && cursor.peek() != U'|' && cursor.peek() != U')') {
        auto atom = parse_atom(cursor, depth);
        if (!atom) return std::nullopt;
        // Stacked postfix operators ("a**", "a+?") are accepted: each wraps the previous one.
        while (!cursor.at_end()) {
            // The operator applies to the last atom only, because earlier ones are already joined
            // into result: "ab*" repeats just "b".
            const char32_t op = cursor.peek();
            if (op == U'*') {
                // The split either enters the atom or leaves through its second exit, and the atom
                // loops back to it. For "a*" the accepting state is 0, "a" is 1 and the split is
                // 2, so the open exit is 2 * 2 + 1 = 5.
                const std::size_t split = add_state(state_kind::split, atom->start, none);
                connect(atom->exits, split);
                *atom = FRAGMENT{split, {split * 2 + 1}};
            } else if (op == U'+') {
                // Same loop as for "*", but the fragment still starts at the atom, so it is passed
                // at least once.
                const std::size_t split = add_state(state_kind::split, atom->start, none);
                connect(atom->exits, split);
                atom->exits = {split * 2 + 1};
            } else if (op == U'?') {
                // No loop: the atom keeps its own exits and the split adds one that skips it.
                const std::size_t split = add_state(state_kind::split, atom->start, none);
                atom->start = split;
                atom->exits.push_back(split * 2 + 1);
            } else {
                break;
            }
            ++cursor.pos;
        }
        if (result) {
            // Sequence: what was parsed so far now leads into the new atom, and only the new
            // atom's exits stay open.
            connect(result->exits, atom->start);
            result->exits = std::move(atom->exits);
        } else {
            result = std::move(atom);
        }
    }
    // Empty branches ("a|", "()", "(|a)") are refused, as lex does.
    return result;
}

std::optional<REGEX_MATCHER::FRAGMENT> REGEX_MATCHER::parse_atom(CURSOR& cursor, std::size_t depth) {
    const char32_t c = cursor.peek();
    switch (c) {
        case U'*':
        case U'+':
        case U'?':
            return std::nullopt;  // an operator with nothing to repeat
        case U'(': {
            // Groups recurse through parse_alternation, so this limit bounds the call stack for
            // deeply nested patterns.
            if (depth + 1 > max_group_depth) return std::nullopt;
            ++cursor.pos;
            auto inner = parse_alternation(cursor, depth + 1);
            // The inner parse stops at ")" without consuming it; reaching the end instead means
            // that the group was never closed.
            if (!inner || cursor.at_end() || cursor.peek() != U')') return std::nullopt;
            ++cursor.pos;
            return inner;
        }
        case U'[':
            return parse_class(cursor);
        case U'.':
            ++cursor.pos;
            return single(add_state(state_kind::any));
        case U'\\': {
            ++cursor.pos;
            // A lone backslash at the end has nothing to escape, so the pattern is refused.
            if (cursor.at_end()) return std::nullopt;
            const std::size_t state = add_state(state_kind::literal);
            // Unescaped before folding, so "\N" becomes a plain "n" and not a line break.
            states_[state].literal = fold(unescape(cursor.peek()));
            ++cursor.pos;
            return single(state);
        }
        default: {
            // Everything else, "^", "$", "]", "{" and "\"" included, stands for itself here.
            const std::size_t state = add_state(state_kind::literal);
            states_[state].literal = fold(c);
            ++cursor.pos;
            return single(state);
        }
    }
}

// Collects the members as ranges, a single character being a range of one. They are stored
// unfolded, since contains tries both cases itself. The state is added only once the whole class
// has parsed.
std::optional<REGEX_MATCHER::FRAGMENT> REGEX_MATCHER::parse_class(CURSOR& cursor) {
    ++cursor.pos;  // "["
    CHAR_CLASS char_class;
    if (!cursor.at_end() && cursor.peek() == U'^') {
        char_class.negated = true;
        ++cursor.pos;
    }
    // Reads one member character, resolving an escape; nullopt at the end of the pattern.
    auto member = [&cursor]() -> std::optional<char32_t> {
        if (cursor.at_end()) return std::nullopt;
        char32_t c = cursor.peek();
        ++cursor.pos;
        if (c == U'\\') {
            if (cursor.at_end()) return std::nullopt;
            c = unescape(cursor.peek());
            ++cursor.pos;
        }
        return c;
    };
    while (true) {
        if (cursor.at_end()) return std::nullopt;
        if (cursor.peek() == U']') break;
        const auto first = member();
        if (!first) return std::nullopt;
        char32_t last = *first;
        // A "-" right before "]" is a literal member, not a range.
        if (cursor.pos + 1 < cursor.end && cursor.peek() == U'-' && cursor.input[cursor.pos + 1] != U']') {
            ++cursor.pos;
            const auto upper = member();
            // A range written backwards, such as "[z-a]", makes the pattern invalid.
            if (!upper || *upper < *first) return std::nullopt;
            last = *upper;
        }
        char_class.ranges.emplace_back(*first, last);
    }
    ++cursor.pos;  // "]"
    // "]" closes the class even in first place, so "[]" and "[^]" end here and are refused.
    if (char_class.ranges.empty()) return std::nullopt;
    const std::size_t state = add_state(state_kind::char_class);
    // The index is taken before the push, when the size equals the position the class will get.
    states_[state].class_index = classes_.size();
    classes_.push_back(std::move(char_class));
    return single(state);
}

// The vector may move its states when it grows, so callers keep indices and no references across
// this call.
std::size_t REGEX_MATCHER::add_state(state_kind kind, std::size_t out, std::size_t out1) {
    states_.push_back(STATE{kind, 0, 0, out, out1});
    return states_.size() - 1;
}

// An exit is one number: the state times two for out, plus one for out1. State 3 has exits 6 and
// 7, and only the first is used by a state that consumes a character.
REGEX_MATCHER::FRAGMENT REGEX_MATCHER::single(std::size_t state) {
    return FRAGMENT{state, {state * 2}};
}

void REGEX_MATCHER::connect(const std::vector<std::size_t>& exits, std::size_t target) {
    for (const std::size_t exit : exits) {
        STATE& state = states_[exit / 2];
        (exit % 2 == 0 ? state.out : state.out1) = target;
    }
}

// Adds the states reachable from `state` without consuming a character. Splits are followed but
// not stored, so the set holds only consuming states and the accepting one. Answers whether this
// call newly reached the accepting state.
bool REGEX_MATCHER::add_closure(std::vector<std::size_t>& set, std::size_t state,
                                std::vector<std::size_t>& seen, std::size_t generation,
                                std::vector<std::size_t>& pending) const {
    // Explicit stack: "(a*)*" style loops and long split chains must not recurse.
    bool reached_accept = false;
    pending.clear();
    pending.push_back(state);
    while (!pending.empty()) {
        const std::size_t current = pending.back();
        pending.pop_back();
        // A state marked with the current generation is already in the set or expanded; this also
        // ends loops of splits. Raising the number clears all marks without touching the vector.
        if (seen[current] == generation) continue;
        seen[current] = generation;
        const STATE& s = states_[current];
        if (s.kind == state_kind::split) {
            pending.push_back(s.out1);
            pending.push_back(s.out);
        } else {
            if (s.kind == state_kind::accept) reached_accept = true;
            set.push_back(current);
        }
    }
    return reached_accept;
}

bool REGEX_MATCHER::accepts(const STATE& state, char32_t folded) const {
    switch (state.kind) {
        case state_kind::literal:
            return state.literal == folded;
        case state_kind::any:
            // An invalid byte passes as one character too.
            return folded != U'\n';
        case state_kind::char_class:
            return classes_[state.class_index].contains(folded);
        // The accepting state consumes nothing, so it drops out of the set at the next character.
        default:
            return false;
    }
}

bool REGEX_MATCHER::matches(std::string_view text) const {
    if (!compiled_) return false;
    // Unanchored starts are only tried at characters of the text, never past its end.
    if (!anchored_start_ && text.empty()) return false;

    std::vector<std::size_t> current;
    std::vector<std::size_t> next;
    std::vector<std::size_t> pending;
    // Marks start at 0 and generations at 1, so no state counts as seen at first.
    std::vector<std::size_t> seen(states_.size(), 0);
    std::size_t generation = 1;

    bool accepting = add_closure(current, start_, seen, generation, pending);
    std::size_t pos = 0;
    while (true) {
        // Without an end anchor the first match settles the answer. With one, acceptance counts
        // only when the whole text has been consumed.
        if (accepting && (!anchored_end_ || pos == text.size())) return true;
        if (pos == text.size()) return false;
        // Without a start anchor an empty set is no reason to stop, as a later character may begin
        // a match.
        if (anchored_start_ && current.empty()) return false;

        const char32_t c = fold(decode_utf8(text, pos));
        ++generation;
        next.clear();
        accepting = false;
        for (const std::size_t index : current) {
            const STATE& state = states_[index];
            if (accepts(state, c))
                accepting = add_closure(next, state.out, seen, generation, pending) || accepting;
        }
        // Starts another attempt at the next character, which makes this a search within the text.
        // It shares the generation, so attempts that meet in one state merge. As none starts at
        // the end, "b*$" does not match "a".
        if (!anchored_start_ && pos < text.size()) {
            accepting = add_closure(next, start_, seen, generation, pending) || accepting;
        }
        current.swap(next);
    }
}

}  // namespace ewf
