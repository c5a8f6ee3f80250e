/*
 * Checks, with one table of texts and expected echoes, that bounded_echo returns up to 1000 bytes
 * unchanged and cuts anything longer to at most 1000 bytes plus "...", without splitting a UTF-8
 * character.
 */
#include "platform/text/bounded_echo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ewf {
namespace {

TEST(BoundedEchoTest, TextOverTheBoundIsCutOnACharacterBoundaryAndMarked) {
    // These fillers place the next character so that it crosses or just meets the bound: 998 bytes
    // and a 3-byte character make 1001, one too many, while 998 and a 2-byte character make
    // exactly 1000.
    const std::string a999(999, 'a');
    const std::string a998(998, 'a');
    const std::string a997(997, 'a');
    struct row {
        const char* what;
        std::string text;
        std::string echo;
    };
    const row rows[] = {
        {"empty", "", ""},
        {"short", "{\"name\":", "{\"name\":"},
        {"exactly the bound", std::string(1000, 'a'), std::string(1000, 'a')},
        {"one byte over", std::string(1001, 'a'), std::string(1000, 'a') + "..."},
        {"megabytes", std::string(1 << 20, 'x'), std::string(1000, 'x') + "..."},
        // "é" is 2 bytes, "€" 3, "😀" 4: a character across byte 1000 is left out whole.
        {"2-byte character across the bound", a999 + "é" + "b", a999 + "..."},
        {"3-byte character across the bound", a998 + "€" + "b", a998 + "..."},
        {"4-byte character across the bound, last byte out", a997 + "😀" + "b", a997 + "..."},
        {"4-byte character across the bound, first byte in", a999 + "😀", a999 + "..."},
        {"character ending at the bound", a998 + "é" + "b", a998 + "é" + "..."},
        {"multibyte text within the bound", a997 + "€", a997 + "€"},
        // Not UTF-8: bytes are cut where the bound falls.
        {"a run of continuation bytes", std::string(1001, '\x80'), std::string(1000, '\x80') + "..."},
    };
    for (const row& r : rows) {
        const std::string echo = bounded_echo(r.text);
        EXPECT_EQ(echo, r.echo) << r.what;
        // The mark is added on top of the bound, so a cut echo may be 1003 bytes long.
        EXPECT_LE(echo.size(), echo_bound + echo_cut_mark.size()) << r.what;
    }
}

}  // namespace
}  // namespace ewf
