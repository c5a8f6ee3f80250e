#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/loggable.hpp"

namespace ewf {

class DATE_OFFSET;
class DATE_TIME;

template <typename T>
concept has_out = requires(const T& item) {
    { item.out() } -> std::convertible_to<std::string>;
};

// Small stateless routines shared across the system.
class ZEM_UTIL : public LOGGABLE {
  public:
    std::string class_for_logger() const override { return "ZEM_UTIL"; }

    // Table, URL and JSON name of a class: a leading "!" dropped, A-Z lowered.
    static std::string class_name_lowercase(std::string_view name);

    // Items joined by ","; an item whose text is exactly "0" is written NULL.
    static std::string to_coma_separated(const std::vector<std::string>& items);
    template <has_out Item>
    static std::string to_coma_separated(const std::vector<Item>& items) {
        return to_coma_separated(texts_of(items));
    }

    // Each item's text followed by a newline; "Empty iterable" for no item.
    static std::string iterable_to_string(const std::vector<std::string>& items);
    template <has_out Item>
    static std::string iterable_to_string(const std::vector<Item>& items) {
        return iterable_to_string(texts_of(items));
    }

    static bool never_both(bool a, bool b) { return !(a && b); }

    // The whole text as a decimal integer of the signed 32-bit range ("7", "-3"); none otherwise.
    static std::optional<std::int32_t> integer_32_from_text(std::string_view text);

    // Case-insensitive search; "^" and "$" tie the match to the text's ends.
    static bool match_regex(std::string_view text, std::string_view pattern);

    // The offset of the date-time's day; the last entry for that day wins, none gives 0.
    static int timezone_offset_for_index(const std::vector<DATE_OFFSET>& offsets, const DATE_TIME& date_time);

  private:
    template <has_out Item>
    static std::vector<std::string> texts_of(const std::vector<Item>& items) {
        std::vector<std::string> texts;
        texts.reserve(items.size());
        for (const Item& item : items) texts.push_back(item.out());
        return texts;
    }
};

}  // namespace ewf
