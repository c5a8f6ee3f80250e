#pragma once
// The warnings of one meter file import as its report keeps them: the first `kept_limit` in
// full, then only their count, which one closing warning gives. With the cells that warnings
// quote cut short, a report stays small whatever the file holds.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ewf {

class IMPORT_WARNINGS {
  public:
    static constexpr std::size_t kept_limit = 100;
    static constexpr std::size_t quoted_limit = 40;

    // `cell` as a warning quotes it: whole when it has at most `quoted_limit` characters, else
    // cut to that many, the last three being "..." (characters as utf8_prefix_of_characters counts
    // them: none is cut in two, and a byte that is no UTF-8 counts as one).
    static std::string quoted(std::string_view cell);

    // Appends `warning` to `kept` while it holds fewer than `kept_limit`; counts it otherwise.
    void add(const std::string& warning, std::vector<std::string>& kept);
    // Appends to `kept` the closing warning that counts those left out, when there are some.
    void close(std::vector<std::string>& kept) const;
    std::size_t left_out() const { return left_out_; }

  private:
    std::size_t left_out_ = 0;
};

}  // namespace ewf
