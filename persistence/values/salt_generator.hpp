#pragma once
// Makes sequences of random bytes, seeded from the local time of day when made.
#include <cstdint>
#include <vector>

#include "platform/time/date_time.hpp"

namespace ewf {

class SALT_GENERATOR {
  public:
    virtual ~SALT_GENERATOR() = default;

    std::int32_t salt_length() const { return salt_length_; }

    virtual void set_seed(std::int32_t seed) = 0;
    virtual std::uint8_t new_random() = 0;

    // `salt_length` fresh bytes in order (none when the length is not positive).
    std::vector<std::uint8_t> new_sequence();

    // Milliseconds since local midnight of `local`: 0 .. 86 399 999.
    static std::int32_t time_of_day_seed(const DATE_TIME& local);

  protected:
    SALT_GENERATOR() = default;
    SALT_GENERATOR(const SALT_GENERATOR&) = default;
    SALT_GENERATOR& operator=(const SALT_GENERATOR&) = default;

    // Creation: heirs call it from their constructor, where `set_seed` already dispatches to them.
    void make(std::int32_t length);

  private:
    std::int32_t salt_length_ = 0;
};

}  // namespace ewf
