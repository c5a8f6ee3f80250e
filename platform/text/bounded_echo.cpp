#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {
// A byte that continues a UTF-8 character (10xxxxxx).
bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Longest UTF-8 character: a cut is moved back over at most this many bytes less one; text that
// is no UTF-8 there is cut where the bound falls.
constexpr std::size_t longest_character = 4;
}  // namespace

std::string bounded_echo(std::string_view text) {
    if (text.size() <= echo_bound) return std::string(text);
    std::size_t cut = echo_bound;
    while (cut > echo_bound - (longest_character - 1) && continues_character(text[cut])) --cut;
    if (continues_character(text[cut])) cut = echo_bound;
    std::string echo(text.substr(0, cut));
    echo += echo_cut_mark;
    return echo;
}

}  // namespace ewf
