/*
 * Cuts a text into lines and lines into cells, handing over each row before the next line is
 * sought. read finds the line ends, split_line steps through a line with read_cell, and read_cell
 * leaves a leading quote to read_quoted_cell. Line ends are found before quotes are looked at, so
 * a quoted cell cannot span lines.
 */
#include "platform/csv/csv_reader.hpp"

#include <cstring>
#include <utility>

namespace ewf {

namespace {
constexpr char quote = '"';
constexpr std::size_t past_end = std::string_view::npos;
}  // namespace

std::size_t CSV_READER::read(std::string_view text, const row_action& action) {
    std::size_t row_number = 0;
    std::size_t start = 0;
    stopped_ = false;
    while (start < text.size() && !stopped_) {
        const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end = feed == nullptr
                                    ? text.size()
                                    : static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
        std::string_view line = text.substr(start, end - start);
        if (drops_carriage_return() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        split_line(line);
        action(cells_, ++row_number);
        cells_.clear();
        start = end + 1;
    }
    return row_number;
}

void CSV_READER::split_line(std::string_view line) {
    std::size_t start = 0;
    // The body runs at least once, so an empty line gives one empty cell. For "a;" the first call
    // answers 2, the line's size and not past_end, so an empty second cell follows.
    do {
        start = read_cell(line, start);
    } while (start != past_end);
}

std::size_t CSV_READER::read_cell(std::string_view line, std::size_t start) {
    std::string quoted;
    if (start < line.size() && line[start] == quote) start = read_quoted_cell(line, start, quoted);
    // Unquoted, or quoting ended with text in the cell: the rest runs to the separator, quotes kept.
    const std::size_t separator = line.find(separator_, start);
    const std::size_t end = separator == past_end ? line.size() : separator;
    const std::string_view rest = line.substr(start, end - start);
    if (quoted.empty()) {
        cells_.emplace_back(rest);
    } else {
        quoted.append(rest);
        cells_.push_back(std::move(quoted));
    }
    return separator == past_end ? past_end : separator + 1;
}

// Answers the position after the quote that ended quoting, or the line's end when none did.
std::size_t CSV_READER::read_quoted_cell(std::string_view line, std::size_t start, std::string& cell) {
    // Every quote met while the cell is empty (re)opens quoting and is dropped.
    std::size_t position = line.find_first_not_of(quote, start);
    // Skipped when only quotes are left, as position is then npos. In `"";b` it is 2, the
    // separator, with quoting still open: the cell becomes `;b`.
    while (position < line.size()) {
        const std::size_t next_quote = line.find(quote, position);
        if (next_quote == past_end) break;
        cell.append(line.substr(position, next_quote - position));
        // `"a""b"` has its pair at 2 and 3: one quote is kept, reading resumes at 4, and the quote
        // at 5 ends quoting.
        if (next_quote + 1 < line.size() && line[next_quote + 1] == quote) {
            cell += quote;
            position = next_quote + 2;
        } else {
            return next_quote + 1;
        }
    }
    if (position < line.size()) cell.append(line.substr(position));
    return line.size();
}

}  // namespace ewf
