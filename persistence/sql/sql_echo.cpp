#include "persistence/sql/sql_echo.hpp"

#include "platform/text/bounded_echo.hpp"

namespace ewf {

namespace {
constexpr char quote = '\'';

// Where the literal whose content starts at `at` ends: its closing quote, or the end of `sql`.
std::size_t literal_end(std::string_view sql, std::size_t at) {
    for (;;) {
        at = sql.find(quote, at);
        if (at == std::string_view::npos) return sql.size();
        if (at + 1 == sql.size() || sql[at + 1] != quote) return at;
        at += 2;
    }
}
}  // namespace

std::string sql_echo(std::string_view sql) {
    std::string echo;
    std::size_t at = 0;
    for (std::size_t open = sql.find(quote); open != std::string_view::npos; open = sql.find(quote, at)) {
        const std::size_t end = literal_end(sql, open + 1);
        echo += sql.substr(at, open + 1 - at);
        echo += bounded_echo(sql.substr(open + 1, end - open - 1));
        if (end == sql.size()) return echo;
        echo += quote;
        at = end + 1;
    }
    echo += sql.substr(at);
    return echo;
}

}  // namespace ewf
