/*
 * Repeats short text whole and cuts longer text at a character boundary; the mark is added after
 * the cut, so a result can exceed echo_bound by the mark's length.
 */
#include "platform/text/bounded_echo.hpp"

#include "platform/text/utf8_prefix.hpp"

namespace ewf {

std::string bounded_echo(std::string_view text) {
    if (text.size() <= echo_bound) return std::string(text);
    std::string echo(utf8_prefix_of_bytes(text, echo_bound));
    echo += echo_cut_mark;
    return echo;
}

}  // namespace ewf
