/*
 * Pins down how CSV_READER splits a text into rows of cells: where a line ends, what a separator
 * does, and when a quote opens quoting, closes it or is plain text. Three tables of cases feed one
 * parameterized test, which collects the rows through read_all and compares them as a whole. The
 * last two tests turn to the dealings between the reader and its row action: the list of cells is
 * reused from row to row, and a stop ends only the reading in which it is asked for.
 */
#include "platform/csv/csv_reader.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using ewf::CSV_READER;
using rows = std::vector<std::vector<std::string>>;

// Copies each row, since the reader reuses its list, and checks on the way that rows are numbered
// 1, 2, 3 and so on without a gap.
rows read_all(CSV_READER& reader, std::string_view text) {
    rows result;
    std::size_t expected_number = 0;
    reader.read(text, [&](const CSV_READER::row& cells, std::size_t number) {
        EXPECT_EQ(number, ++expected_number);
        result.push_back(cells);
    });
    return result;
}

struct CSV_CASE {
    const char* rule;
    std::string text;
    char separator;
    CSV_READER::carriage_return line_end;
    rows expected;
};

// GoogleTest prints parameters through this operator, so a failing case is reported by its rule
// and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const CSV_CASE& c) {
    return out << c.rule;
}

class CsvReaderTest : public testing::TestWithParam<CSV_CASE> {};

TEST_P(CsvReaderTest, SplitsRows) {
    const CSV_CASE& c = GetParam();
    CSV_READER reader(c.separator, c.line_end);
    EXPECT_EQ(read_all(reader, c.text), c.expected);
}

constexpr auto kept = CSV_READER::carriage_return::kept;
constexpr auto dropped = CSV_READER::carriage_return::dropped;

// A line feed ends a row and does not begin one, so "a,b\nc\n" and "a,b\nc" give the same two
// rows. With dropped, one carriage return goes from the end of each line, also from a last line
// without a feed: "a\r\r\nb\r" gives "a\r" and "b".
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvReaderTest,
    testing::Values(
        CSV_CASE{"empty text has no row", "", ',', kept, {}},
        CSV_CASE{"final line feed adds no row", "a,b\nc\n", ',', kept, {{"a", "b"}, {"c"}}},
        CSV_CASE{"last line without line feed is a row", "a,b\nc", ',', kept, {{"a", "b"}, {"c"}}},
        CSV_CASE{"lone line feed is one empty row", "\n", ',', kept, {{""}}},
        CSV_CASE{
            "empty lines are rows of one empty cell", "a\n\n\nb\n", ',', kept, {{"a"}, {""}, {""}, {"b"}}},
        CSV_CASE{"trailing empty line before final feed", "a\n\n", ',', kept, {{"a"}, {""}}},
        CSV_CASE{"carriage return kept at the end of the last cell",
                 "T,W\r\n1,2\r\n",
                 ',',
                 kept,
                 {{"T", "W\r"}, {"1", "2\r"}}},
        CSV_CASE{
            "carriage return dropped when asked", "T,W\r\n1,2\r\n", ',', dropped, {{"T", "W"}, {"1", "2"}}},
        CSV_CASE{"only one carriage return dropped", "a\r\r\nb\r", ',', dropped, {{"a\r"}, {"b"}}},
        CSV_CASE{"carriage return inside a line stays", "a\rb,c\n", ',', dropped, {{"a\rb", "c"}}},
        CSV_CASE{"empty CR LF line is one empty cell", "a\r\n\r\nb", ',', dropped, {{"a"}, {""}, {"b"}}},
        CSV_CASE{"kept carriage return after a closed quote", "\"a\"\r\n", ',', kept, {{"a\r"}}},
        CSV_CASE{"kept carriage return inside open quoting", "\"a\r\n", ',', kept, {{"a\r"}}}));

// Outside quoting, n separators give n + 1 cells: the three in ",a,," give four cells, three of
// them empty.
INSTANTIATE_TEST_SUITE_P(
    Separators, CsvReaderTest,
    testing::Values(CSV_CASE{"cells are not trimmed", " a , b ", ',', kept, {{" a ", " b "}}},
                    CSV_CASE{"empty cells around separators", ",a,,", ',', kept, {{"", "a", "", ""}}},
                    CSV_CASE{"separator alone gives two empty cells", ",", ',', kept, {{"", ""}}},
                    CSV_CASE{"semicolon separator leaves commas in cells",
                             "\"Date\";\"kW\"\n2019/01/01;1,5",
                             ';',
                             kept,
                             {{"Date", "kW"}, {"2019/01/01", "1,5"}}},
                    CSV_CASE{"other separators are text", "a;b\tc", ',', kept, {{"a;b\tc"}}}));

// Quotes met while the cell is still empty are dropped and leave quoting open, be it one, two or
// three, so "\"\",a" is the single cell ",a". Once the cell has text, a quote matters only while
// quoting is open: a doubled one gives one quote and a single one closes. Elsewhere it is plain
// text, and open quoting does not run on into the next line.
INSTANTIATE_TEST_SUITE_P(
    Quotes, CsvReaderTest,
    testing::Values(
        CSV_CASE{"quoted cell drops its quotes", "\"a\",b", ',', kept, {{"a", "b"}}},
        CSV_CASE{"separator inside quoting stays", "\"a,b\",c", ',', kept, {{"a,b", "c"}}},
        CSV_CASE{"doubled quote inside quoting gives one", "\"a\"\"b\",c", ',', kept, {{"a\"b", "c"}}},
        CSV_CASE{"closing quote then text continues the cell", "\"a\"b,c", ',', kept, {{"ab", "c"}}},
        CSV_CASE{"quote in a begun unquoted cell stays", "a\"b,c\"", ',', kept, {{"a\"b", "c\""}}},
        CSV_CASE{"quote after a closed quote stays", "\"a\"b\"c,d", ',', kept, {{"ab\"c", "d"}}},
        CSV_CASE{"two quotes leave quoting open", "\"\",a\nb", ',', kept, {{",a"}, {"b"}}},
        CSV_CASE{"three quotes open quoting for the text", "\"\"\"a\",b", ',', kept, {{"a", "b"}}},
        CSV_CASE{"quotes alone give an empty cell", "\"\"\"", ',', kept, {{""}}},
        CSV_CASE{"open quoting ends with the line", "\"a,b\nc", ',', kept, {{"a,b"}, {"c"}}},
        CSV_CASE{"quoted cell at the end of the line", "a,\"b\"", ',', kept, {{"a", "b"}}},
        CSV_CASE{"doubled quote at the end of quoting", "\"a\"\"\",b", ',', kept, {{"a\"", "b"}}},
        CSV_CASE{"quote opening the second cell", "a,\"b,c\"", ',', kept, {{"a", "b,c"}}},
        CSV_CASE{"single quote cell", "\"", ',', kept, {{""}}},
        CSV_CASE{"quote before a separator opens quoting", "\",a", ',', kept, {{",a"}}}));

// The list is one object for every row and is emptied once its action returns.
TEST(CsvReaderRowsTest, ReusesOneEmptiedList) {
    // Only the addresses of the lists are kept, to compare them afterwards. An action that needs
    // the cells later has to copy them, as read_all does.
    CSV_READER reader(',');
    std::vector<const CSV_READER::row*> lists;
    const std::size_t count = reader.read(
        "a,b,c\nd\n", [&](const CSV_READER::row& cells, std::size_t) { lists.push_back(&cells); });
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_TRUE(lists[1]->empty());
}

// An action that stops the reading gets no further row, and the next reading starts afresh.
TEST(CsvReaderRowsTest, StopsAfterTheRowWhoseActionStopsIt) {
    CSV_READER reader(',');
    std::vector<std::string> firsts;
    auto until_b = [&](const CSV_READER::row& cells, std::size_t) {
        firsts.push_back(cells.front());
        // The stop is asked for from inside the action, and the row being handled still counts,
        // hence the 2 for "a" and "b" below.
        if (cells.front() == "b") reader.stop();
    };
    EXPECT_EQ(reader.read("a\nb\nc\n", until_b), 2u);
    // This text has no "b", so both rows must arrive; a stop left over from the first reading
    // would cut it short.
    EXPECT_EQ(reader.read("x\ny\n", until_b), 2u);
    EXPECT_EQ(firsts, (std::vector<std::string>{"a", "b", "x", "y"}));
}

}  // namespace
