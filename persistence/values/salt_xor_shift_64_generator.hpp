#pragma once
// Random bytes from a 64-bit xorshift generator: the low byte of each of its values.
#include "persistence/values/salt_generator.hpp"
#include "persistence/values/xor_shift_64.hpp"

namespace ewf {

class SALT_XOR_SHIFT_64_GENERATOR : public SALT_GENERATOR {
  public:
    explicit SALT_XOR_SHIFT_64_GENERATOR(std::int32_t length) { make(length); }

    // The seed is sign-extended to 64 bits.
    void set_seed(std::int32_t seed) override;
    std::uint8_t new_random() override;

    const XOR_SHIFT_64& xor_shift() const { return xor_shift_; }

  private:
    XOR_SHIFT_64 xor_shift_{0};
};

}  // namespace ewf
