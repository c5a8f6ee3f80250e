#pragma once
// The most readings that one import may make, counted as the rows are read, so that a file too
// large for the process's memory or the web server's wait is refused before anything is stored.
#include <cstdint>

namespace ewf {

class IMPORT_READING_BOUND {
  public:
    explicit IMPORT_READING_BOUND(std::int64_t max) : max_(max) {}

    std::int64_t max() const { return max_; }
    // Counts `readings` more; false once the count has passed the bound.
    bool take(std::int64_t readings) {
        made_ += readings;
        return !is_passed();
    }
    bool is_passed() const { return made_ > max_; }

  private:
    std::int64_t max_;
    std::int64_t made_ = 0;
};

}  // namespace ewf
