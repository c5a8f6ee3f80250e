// The warnings an import report keeps: cells quoted at most 40 characters long, cut on whole
// UTF-8 characters, and the first 100 warnings kept with one closing count of the others.
#include <gtest/gtest.h>

#include "metering/import_warnings.hpp"

namespace ewf {
namespace {

TEST(ImportWarningsTest, AQuotedCellHasAtMostFortyCharactersAndACutOneEndsInDots) {
    const std::string e_acute = "\xC3\xA9";  // two bytes, one character
    std::string forty_e_acute;
    for (int i = 0; i < 40; ++i) forty_e_acute += e_acute;
    const struct {
        std::string cell;
        std::string quoted;
    } cases[] = {
        {"", ""},
        {"1500", "1500"},
        {std::string(40, 'a'), std::string(40, 'a')},
        {std::string(41, 'a'), std::string(37, 'a') + "..."},
        {std::string(100000, 'a'), std::string(37, 'a') + "..."},
        // Characters, not bytes, are counted, and none is cut in two.
        {forty_e_acute, forty_e_acute},
        {std::string(36, 'a') + e_acute + e_acute + "bbbb", std::string(36, 'a') + e_acute + "..."},
        // Bytes that continue no character are characters of their own: a cell of them is cut too.
        {std::string(100000, '\x80'), std::string(37, '\x80') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.substr(0, 60));
        EXPECT_EQ(IMPORT_WARNINGS::quoted(c.cell), c.quoted);
    }
}

TEST(ImportWarningsTest, TheFirstHundredAreKeptAndOneClosingWarningCountsTheOthers) {
    const struct {
        int added;
        std::size_t kept;
        std::string last;
    } cases[] = {
        {0, 0, ""},
        {100, 100, "w100"},
        {101, 101, "... and 1 more warning"},
        {1000, 101, "... and 900 more warnings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        IMPORT_WARNINGS report;
        std::vector<std::string> kept;
        for (int i = 1; i <= c.added; ++i) report.add("w" + std::to_string(i), kept);
        report.close(kept);
        ASSERT_EQ(kept.size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(kept.front(), "w1");
            EXPECT_EQ(kept.back(), c.last);
        }
        EXPECT_EQ(report.left_out(), c.added > 100 ? std::size_t(c.added - 100) : 0u);
    }
}

}  // namespace
}  // namespace ewf
