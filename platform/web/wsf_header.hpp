#pragma once
// Builds a header block line by line, in the order the caller puts them.
// put_* replaces an earlier line of the same name in place; add_header always appends.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ewf {

class WSF_REQUEST_METHODS;
class WSF_RESPONSE;

class WSF_HEADER {
  public:
    void put_content_type(std::string_view type) { put_header("Content-Type", type); }
    // Byte count of the body.
    void put_content_length(std::size_t bytes) { put_header("Content-Length", std::to_string(bytes)); }
    void put_date(std::chrono::system_clock::time_point time);
    void put_cache_control(std::string_view text) { put_header("Cache-Control", text); }
    void put_allow(const WSF_REQUEST_METHODS& methods);
    void put_header(std::string_view name, std::string_view value);
    void add_header(std::string_view name, std::string_view value);

    std::optional<std::string> value(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }
    // "Name: value\r\n" per line, without the blank line that ends a header block.
    std::string text() const;
    // Adds every line to the response, in order.
    void apply_to(WSF_RESPONSE& response) const;

  private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

}  // namespace ewf
