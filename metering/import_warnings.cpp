/*
 * Keeps an import report small: cells are cut before they are quoted, and warnings past the limit
 * are only counted until close turns the count into one last line.
 */
#include "metering/import_warnings.hpp"

#include "platform/text/utf8_prefix.hpp"

namespace ewf {

namespace {
constexpr std::string_view cut_mark = "...";
}  // namespace

std::string IMPORT_WARNINGS::quoted(std::string_view cell) {
    if (utf8_prefix_of_characters(cell, quoted_limit).size() == cell.size()) return std::string(cell);
    // The mark counts towards the limit, so 37 characters stay before "...".
    std::string cut(utf8_prefix_of_characters(cell, quoted_limit - cut_mark.size()));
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
