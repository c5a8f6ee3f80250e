#pragma once
// Splits a text into rows of cells, the way the meter and charge-template files are read:
//  - a line ends at a line feed; a carriage return before it stays at the end of the line's last
//    cell unless the reader drops it; a last line without a line feed is still a row, a line feed
//    at the very end adds none, and an empty line is a row of one empty cell;
//  - cells are split at the separator outside double quotes and are not trimmed;
//  - a double quote met while the cell is still empty opens quoting and is dropped (also when
//    quoting is already open); inside quoting, once the cell holds a character, two double quotes
//    give one and a single one ends quoting and is dropped; a double quote in an unquoted cell that
//    has begun stays; the last cell ends with its line, quoting or not.
// Each row goes to the action with its number (from 1, in text order) in one list that is reused
// and emptied after the action returns: an action that keeps a row keeps a copy.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ewf {

class CSV_READER {
  public:
    enum class carriage_return { kept, dropped };

    using row = std::vector<std::string>;
    using row_action = std::function<void(const row& cells, std::size_t row_number)>;

    // With `carriage_return::dropped`, one carriage return at the end of each line is removed
    // before the line is split, so CR LF files read like LF files.
    explicit CSV_READER(char separator, carriage_return line_end = carriage_return::kept)
        : separator_(separator), line_end_(line_end) {}

    char separator() const { return separator_; }
    bool drops_carriage_return() const { return line_end_ == carriage_return::dropped; }

    // Hands every row of `text` to `action`; answers the number of rows handed.
    std::size_t read(std::string_view text, const row_action& action);
    // Called from the action: no row after this one is read.
    void stop() { stopped_ = true; }

  private:
    void split_line(std::string_view line);
    // Reads the cell that starts at `start`; answers where the next one starts, or past the end.
    std::size_t read_cell(std::string_view line, std::size_t start);
    std::size_t read_quoted_cell(std::string_view line, std::size_t start, std::string& cell);

    char separator_;
    carriage_return line_end_;
    row cells_;
    bool stopped_ = false;
};

}  // namespace ewf
