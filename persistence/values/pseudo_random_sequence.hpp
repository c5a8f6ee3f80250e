#pragma once
// The pseudo-random integer sequence that value types and random dates draw from: a 32-bit
// linear congruential generator (multiplier 1664525, increment 1013904223, modulo 2^32) whose
// values are the upper 31 bits of its state, so every value is in 0 .. 2^31 - 1. A sequence
// made without a seed starts from `default_seed`, so its values are the same in every run.
#include <cstdint>

namespace ewf {

class PSEUDO_RANDOM_SEQUENCE {
  public:
    static constexpr std::uint32_t default_seed = 20'230'101;

    // Positioned on the first value.
    PSEUDO_RANDOM_SEQUENCE() : PSEUDO_RANDOM_SEQUENCE(default_seed) {}
    explicit PSEUDO_RANDOM_SEQUENCE(std::uint32_t seed);

    // The current value.
    std::int32_t item() const;
    // Moves to the next value.
    void forth();

  private:
    std::uint32_t state_;
};

}  // namespace ewf
