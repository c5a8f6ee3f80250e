#pragma once
// The methods a mapping accepts: an ordered set, kept in enabling order for Allow headers.
#include <string>
#include <string_view>
#include <vector>

namespace ewf {

class WSF_REQUEST_METHODS {
  public:
    WSF_REQUEST_METHODS() = default;

    // Each returns *this so a set reads as one expression; enabling twice keeps the first place.
    WSF_REQUEST_METHODS& enable_options() { return enable("OPTIONS"); }
    WSF_REQUEST_METHODS& enable_get() { return enable("GET"); }
    WSF_REQUEST_METHODS& enable_head() { return enable("HEAD"); }
    WSF_REQUEST_METHODS& enable_post() { return enable("POST"); }
    WSF_REQUEST_METHODS& enable_put() { return enable("PUT"); }
    WSF_REQUEST_METHODS& enable_patch() { return enable("PATCH"); }
    WSF_REQUEST_METHODS& enable_delete() { return enable("DELETE"); }
    // Names are kept upper case.
    WSF_REQUEST_METHODS& enable(std::string_view name);
    // Enables every method of `other` in its order.
    WSF_REQUEST_METHODS& enable_all(const WSF_REQUEST_METHODS& other);

    // Exact: HTTP methods are case-sensitive, so "get" is not GET.
    bool has(std::string_view method) const;
    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    const std::vector<std::string>& names() const { return names_; }
    // "OPTIONS, GET, POST"
    std::string text() const;

  private:
    std::vector<std::string> names_;
};

}  // namespace ewf
