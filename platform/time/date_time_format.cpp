/*
 * Turns a format code into a list of tokens once, at construction, and then uses that list both to
 * write dates and to read them. Writing appends one piece of text per token. Reading walks the
 * text and the tokens side by side, collects the fields, reconciles the 24-hour, 12-hour and AM/PM
 * readings, and checks the result as a whole. The validity tests and the parse methods all go
 * through `read`; they differ only in what they do with its answer.
 */
#include "platform/time/date_time_format.hpp"

#include <array>
#include <charconv>

#include "platform/core/contract.hpp"

namespace ewf {

namespace {

// ASCII only: the format and the texts it reads are locale-independent.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_separator(char c) {
    return c == ':' || c == '/' || c == '-' || c == ',' || c == '.' || c == ' ';
}

// Compares without regard to case, but `lower_word` itself must be in lower case. `at` may equal
// the text's size, which gives false for a non-empty word, but must not exceed it: the unsigned
// subtraction would wrap.
bool matches_at(std::string_view text, std::size_t at, std::string_view lower_word) {
    if (text.size() - at < lower_word.size()) return false;
    for (std::size_t i = 0; i < lower_word.size(); ++i) {
        if (lower(text[at + i]) != lower_word[i]) return false;
    }
    return true;
}

void append_number(std::string& out, int value, int width) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    // Pads only up to `width`: 5 at width 2 becomes 05, and 12 at width 1 stays 12.
    for (auto length = end - digits; length < width; ++length) out += '0';
    out.append(digits, end);
}

// Reads between min_digits and max_digits digits, as many as are there (greedy).
std::optional<int> read_number(std::string_view text, std::size_t& at, std::size_t min_digits,
                               std::size_t max_digits) {
    // Cannot overflow, as `read` asks for at most four digits. No sign is accepted, so the value
    // is never negative.
    int value = 0;
    std::size_t count = 0;
    while (count < max_digits && at < text.size() && is_digit(text[at])) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    // `at` has already moved past the digits it found; the caller gives up on the whole text, so
    // it is not put back.
    if (count < min_digits) return std::nullopt;
    return value;
}

// A field read twice must read the same value both times.
bool assign(std::optional<int>& slot, int value) {
    if (slot && *slot != value) return false;
    slot = value;
    return true;
}

}  // namespace

// An empty code is valid and has no tokens: it formats to an empty string and reads no text,
// because `read` insists on a date.
DATE_TIME_FORMAT::DATE_TIME_FORMAT(std::string_view code) : code_(code) {
    auto tokens = tokenize(code);
    require(tokens.has_value(), "valid_format_string");
    tokens_ = std::move(*tokens);
}

bool DATE_TIME_FORMAT::is_valid_format(std::string_view code) {
    return tokenize(code).has_value();
}

std::optional<std::vector<DATE_TIME_FORMAT::TOKEN>> DATE_TIME_FORMAT::tokenize(std::string_view code) {
    struct CODE_WORD {
        std::string_view word;
        field kind;
        bool may_pad;
    };
    // "hh12" before "hh" so that the longer code wins.
    static constexpr std::array<CODE_WORD, 9> words{{{"yyyy", field::year, false},
                                                     {"hh12", field::hour12, true},
                                                     {"hh", field::hour, true},
                                                     {"mm", field::month, true},
                                                     {"mi", field::minute, true},
                                                     {"dd", field::day, true},
                                                     {"ss", field::second, true},
                                                     {"ff3", field::millisecond, false},
                                                     {"am", field::marker, false}}};
    std::vector<TOKEN> tokens;
    std::size_t at = 0;
    while (at < code.size()) {
        // Separators stand for themselves, one token each, so two spaces in the code demand two
        // spaces in the text.
        if (is_separator(code[at])) {
            tokens.push_back({field::separator, false, code[at]});
            ++at;
            continue;
        }
        // The "[0]" prefix applies to the code word directly after it and asks for two digits.
        const bool padded = matches_at(code, at, "[0]");
        if (padded) at += 3;
        const CODE_WORD* found = nullptr;
        // Words need no separator between them: "yyyymmdd" gives three tokens.
        for (const auto& candidate : words) {
            if (matches_at(code, at, candidate.word)) {
                found = &candidate;
                break;
            }
        }
        // Refuses an unknown word, a "[0]" with nothing after it, and a "[0]" before a word that
        // cannot take it, such as "yyyy", whose width is fixed.
        if (found == nullptr || (padded && !found->may_pad)) return std::nullopt;
        tokens.push_back({found->kind, padded, '\0'});
        at += found->word.size();
    }
    return tokens;
}

std::string DATE_TIME_FORMAT::format(const DATE_TIME& value) const {
    std::string out;
    for (const auto& token : tokens_) {
        // Used by the one- or two-digit fields; year and milliseconds have fixed widths of 4 and
        // 3.
        const int width = token.padded ? 2 : 1;
        switch (token.kind) {
            case field::separator:
                out += token.separator;
                break;
            case field::year:
                append_number(out, value.year(), 4);
                break;
            case field::month:
                append_number(out, value.month(), width);
                break;
            case field::day:
                append_number(out, value.day(), width);
                break;
            case field::hour:
                append_number(out, value.hour(), width);
                break;
            case field::hour12:
                // Hours 0 and 12 are both written as 12, and 13 becomes 1; only the marker tells
                // the halves of the day apart.
                append_number(out, value.hour() % 12 == 0 ? 12 : value.hour() % 12, width);
                break;
            case field::minute:
                append_number(out, value.minute(), width);
                break;
            case field::second:
                append_number(out, value.second(), width);
                break;
            case field::millisecond:
                append_number(out, value.millisecond(), 3);
                break;
            case field::marker:
                out += value.hour() < 12 ? "AM" : "PM";
                break;
        }
    }
    return out;
}

std::string DATE_TIME_FORMAT::format(const DATE& value) const {
    // A bare date is formatted as midnight, so an hour field shows 0, or 12 with "hh12".
    return format(DATE_TIME(value));
}

std::optional<DATE_TIME> DATE_TIME_FORMAT::read(std::string_view text) const {
    // Empty means the field was not read, which differs from a field read as 0. `afternoon` holds
    // 0 for AM and 1 for PM.
    std::optional<int> year, month, day, hour, hour12, minute, second, millisecond, afternoon;
    std::size_t at = 0;
    for (const auto& token : tokens_) {
        if (token.kind == field::separator) {
            // Must be the very same character: a '/' in the text does not satisfy a '-' in the
            // format.
            if (at >= text.size() || text[at] != token.separator) return std::nullopt;
            ++at;
            continue;
        }
        if (token.kind == field::marker) {
            const bool am = matches_at(text, at, "am");
            if (!am && !matches_at(text, at, "pm")) return std::nullopt;
            if (!assign(afternoon, am ? 0 : 1)) return std::nullopt;
            at += 2;
            continue;
        }
        // Gives exactly 4 digits for a year, exactly 3 for milliseconds, exactly 2 for a padded
        // field and 1 or 2 for any other. Reading is greedy, so unpadded neighbours share digits
        // from the left: "hhmi" takes 12 and 3 from "123".
        const std::size_t min_digits = token.kind == field::year          ? 4
                                       : token.kind == field::millisecond ? 3
                                       : token.padded                     ? 2
                                                                          : 1;
        const std::size_t max_digits = min_digits > 2 ? min_digits : 2;
        const auto number = read_number(text, at, min_digits, max_digits);
        if (!number) return std::nullopt;
        std::optional<int>* slot = nullptr;
        switch (token.kind) {
            case field::year:
                slot = &year;
                break;
            case field::month:
                slot = &month;
                break;
            case field::day:
                slot = &day;
                break;
            case field::hour:
                slot = &hour;
                break;
            case field::hour12:
                slot = &hour12;
                break;
            case field::minute:
                slot = &minute;
                break;
            case field::second:
                slot = &second;
                break;
            case field::millisecond:
                slot = &millisecond;
                break;
            case field::separator:
            case field::marker:
                break;
        }
        if (slot == nullptr || !assign(*slot, *number)) return std::nullopt;
    }
    // Leftover text is refused, and so is a format that lacks year, month or day, since no default
    // date is assumed.
    if (at != text.size() || !year || !month || !day) return std::nullopt;

    if (hour && (*hour < 0 || *hour > 23)) return std::nullopt;
    if (hour12) {
        // Without the marker a 12-hour reading could be morning or evening.
        if (*hour12 < 1 || *hour12 > 12 || !afternoon) return std::nullopt;
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 3 + 12 = 15. If a 24-hour field was
        // read as well, `assign` demands that both agree.
        if (!assign(hour, *hour12 % 12 + (*afternoon ? 12 : 0))) return std::nullopt;
    }
    const int resolved_hour = hour.value_or(0);
    // Matters when the marker stands beside a 24-hour field: 22 with PM passes, 22 with AM does
    // not. With no hour at all the hour counts as 0, so only AM fits.
    if (afternoon && (resolved_hour >= 12) != (*afternoon == 1)) return std::nullopt;

    const int resolved_minute = minute.value_or(0);
    const int resolved_second = second.value_or(0);
    const int resolved_millisecond = millisecond.value_or(0);
    // Asked before constructing, because bad text must give an empty result here and not fail the
    // constructor's precondition. This catches 31 April, year 0000 or minute 75, which the digit
    // counts let through.
    if (!DATE_TIME::is_valid(*year, *month, *day, resolved_hour, resolved_minute, resolved_second,
                             resolved_millisecond)) {
        return std::nullopt;
    }
    return DATE_TIME(*year, *month, *day, resolved_hour, resolved_minute, resolved_second,
                     resolved_millisecond);
}

bool DATE_TIME_FORMAT::is_valid_date_time(std::string_view text) const {
    return read(text).has_value();
}

bool DATE_TIME_FORMAT::is_valid_date(std::string_view text) const {
    // Time fields, if the format has any, must be valid too.
    return read(text).has_value();
}

DATE_TIME DATE_TIME_FORMAT::parse_date_time(std::string_view text) const {
    auto value = read(text);
    // Text from outside should be tested with is_valid_date_time first, as unreadable text fails
    // this precondition.
    require(value.has_value(), "date_time_valid");
    return *value;
}

DATE DATE_TIME_FORMAT::parse_date(std::string_view text) const {
    auto value = read(text);
    require(value.has_value(), "date_valid");
    // The whole text has to match, including any time part, which is then dropped.
    return value->date();
}

const DATE_TIME_FORMAT& default_date_time_format() {
    // Built on the first call and shared by later ones; C++ guarantees that concurrent first calls
    // construct it only once.
    static const DATE_TIME_FORMAT format(default_date_time_format_code);
    return format;
}

}  // namespace ewf
