// The CSV reader on any text, with the separator and the carriage-return option taken from the
// first byte: one row per line, at least one cell per row, and lines without quotes split exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_expect.hpp"
#include "platform/csv/csv_reader.hpp"

namespace {

using ewf::CSV_READER;
using ewf::fuzz::expect;

// Inverse of an unquoted split: n cells get n - 1 separators, so empty cells survive, and {"a",
// "", "b"} with ';' gives "a;;b".
std::string joined(const CSV_READER::row& cells, char separator) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text += separator;
        text += cells[i];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Bit 0 picks the separator and bit 1 the carriage-return option, so a first byte of 3 means
    // ';' and dropped; the other bits have no effect.
    const char separator = (data[0] & 1) != 0 ? ';' : ',';
    const auto line_end =
        (data[0] & 2) != 0 ? CSV_READER::carriage_return::dropped : CSV_READER::carriage_return::kept;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    CSV_READER reader(separator, line_end);
    std::size_t line_start = 0;
    std::size_t rows = 0;
    const std::size_t count = reader.read(text, [&](const CSV_READER::row& cells, std::size_t number) {
        expect(number == ++rows, "rows are numbered from 1 in order");
        expect(!cells.empty(), "every row has a cell");
        // The expected line is found without regard to quotes: a newline inside a quoted cell must
        // end the row too.
        std::size_t line_end_at = text.find('\n', line_start);
        if (line_end_at == std::string_view::npos) line_end_at = text.size();
        std::string_view line = text.substr(line_start, line_end_at - line_start);
        // One carriage return at most is taken off, so "a\r\r\n" is expected to leave "a\r".
        if (reader.drops_carriage_return() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t characters = 0;
        for (const std::string& cell : cells) characters += cell.size();
        // Only an upper bound, since separators and quotes need not appear in the cells.
        expect(characters <= line.size(), "cells hold no more than their line");
        if (line.find('"') == std::string_view::npos) {
            expect(joined(cells, separator) == line, "a line without quotes splits exactly");
        }
        // After an unterminated last line this lies one past the end of the text, where substr
        // would throw if the reader handed over a further row.
        line_start = line_end_at + 1;
    });
    expect(count == rows, "the count is the number of rows handed");
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    // A last line without a newline still counts: "a\nb" has two lines, "a\n" one and empty text
    // none.
    if (!text.empty() && text.back() != '\n') ++lines;
    expect(count == lines, "one row per line");
    return 0;
}
