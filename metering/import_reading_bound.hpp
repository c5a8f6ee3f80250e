#pragma once
// The most readings that one import may make, counted as the rows are read, so that a file too
// large for the process's memory or the web server's wait is refused before anything is stored.
#include <cstdint>
#include <string_view>

#include "platform/csv/csv_reader.hpp"

namespace ewf {

class IMPORT_READING_BOUND {
  public:
    explicit IMPORT_READING_BOUND(std::int64_t max) : max_(max) {}

    // Counts `readings` more; false once the count has passed the bound.
    bool take(std::int64_t readings) {
        made_ += readings;
        return !is_passed();
    }
    bool is_passed() const { return made_ > max_; }

    // Reads `text` with `reader`, counting the readings that `readings_of(row)` gives for each row
    // before `step(row)` takes it; once the bound is passed no further row is read. False then.
    template <typename Count, typename Step>
    bool read(CSV_READER& reader, std::string_view text, Count readings_of, Step step) {
        reader.read(text, [&](const CSV_READER::row& row, std::size_t) {
            if (!take(readings_of(row))) {
                reader.stop();
                return;
            }
            step(row);
        });
        return !is_passed();
    }

  private:
    std::int64_t max_;
    std::int64_t made_ = 0;
};

}  // namespace ewf
