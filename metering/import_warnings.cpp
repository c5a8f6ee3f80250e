#include "metering/import_warnings.hpp"

namespace ewf {

namespace {
constexpr std::string_view cut_mark = "...";

bool starts_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The length in bytes of the first `count` characters of `text` (all of it when it has fewer).
std::size_t first_characters_size(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!starts_character(text[at])) continue;
        if (seen == count) return at;
        ++seen;
    }
    return text.size();
}
}  // namespace

std::string IMPORT_WARNINGS::quoted(std::string_view cell) {
    if (first_characters_size(cell, quoted_limit) == cell.size()) return std::string(cell);
    std::string cut(cell.substr(0, first_characters_size(cell, quoted_limit - cut_mark.size())));
    cut += cut_mark;
    return cut;
}

void IMPORT_WARNINGS::add(const std::string& warning, std::vector<std::string>& kept) {
    if (kept.size() < kept_limit) {
        kept.push_back(warning);
    } else {
        ++left_out_;
    }
}

void IMPORT_WARNINGS::close(std::vector<std::string>& kept) const {
    if (left_out_ == 0) return;
    kept.push_back("... and " + std::to_string(left_out_) + " more warning" + (left_out_ == 1 ? "" : "s"));
}

}  // namespace ewf
