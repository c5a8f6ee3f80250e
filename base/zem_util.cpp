/*
 * Gathers text, number, pattern and offset helpers that depend only on their arguments and keep
 * nothing between calls.
 */
#include "base/zem_util.hpp"

#include "base/date_offset.hpp"
#include "platform/core/contract.hpp"
#include "platform/core/whole_number.hpp"
#include "platform/text/regex_matcher.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

std::string ZEM_UTIL::class_name_lowercase(std::string_view name) {
    // Drops a single "!" only: "!My_Class" becomes "my_class", while "!!A" becomes "!a".
    if (!name.empty() && name.front() == '!') name.remove_prefix(1);
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string ZEM_UTIL::to_coma_separated(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The items "1", "0", "3" give "1,NULL,3", while "00" is kept as it is.
        text += items[i] == "0" ? std::string("NULL") : items[i];
        if (i + 1 < items.size()) text += ",";
    }
    ensure(
        [&] {
            std::size_t commas = 0;
            for (char c : text) commas += c == ',' ? 1u : 0u;
            // Tests for at least size - 1 commas, not an exact count, because an item may itself
            // contain commas.
            return items.empty() || commas >= items.size() - 1;
        },
        "min_valid_items_count");
    return text;
}

std::string ZEM_UTIL::iterable_to_string(const std::vector<std::string>& items) {
    if (items.empty()) return "Empty iterable";
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += "\n";
    }
    return text;
}

std::optional<std::int32_t> ZEM_UTIL::integer_32_from_text(std::string_view text) {
    return whole_number<std::int32_t>(text);
}

bool ZEM_UTIL::match_regex(std::string_view text, std::string_view pattern) {
    REGEX_MATCHER matcher(pattern);
    // A pattern that does not compile counts as no match, so callers cannot tell the two apart.
    return matcher.is_compiled() && matcher.matches(text);
}

int ZEM_UTIL::timezone_offset_for_index(const std::vector<DATE_OFFSET>& offsets, const DATE_TIME& date_time) {
    int result = 0;
    for (const DATE_OFFSET& entry : offsets) {
        // The loop runs on after a hit, which is what lets a later entry for the same day replace
        // an earlier one.
        if (entry.date() == date_time.date()) result = entry.offset();
    }
    return result;
}

}  // namespace ewf
