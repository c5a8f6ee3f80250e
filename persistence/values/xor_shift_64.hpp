#pragma once
// Marsaglia's 64-bit xorshift generator (shifts 21, 35, 4) on a signed state; the right shift
// is arithmetic, so after it the state is never negative.
#include <cstdint>

namespace ewf {

class XOR_SHIFT_64 {
  public:
    // Replaces a zero seed: a zero state would stay zero for ever.
    static constexpr std::int64_t zero_seed_replacement = 0x2545'F491;

    explicit XOR_SHIFT_64(std::int64_t seed);

    // Advances the state and returns it.
    std::int64_t random();

    std::int64_t x() const { return x_; }

  private:
    std::int64_t x_;
};

}  // namespace ewf
