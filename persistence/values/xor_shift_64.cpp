#include "persistence/values/xor_shift_64.hpp"

namespace ewf {

XOR_SHIFT_64::XOR_SHIFT_64(std::int64_t seed) : x_(seed == 0 ? zero_seed_replacement : seed) {}

std::int64_t XOR_SHIFT_64::random() {
    // Left shifts are done unsigned so that the bits shifted out are dropped without overflow;
    // the right shift stays signed so that the sign bit is copied in.
    auto shifted_in = [](std::int64_t value, int bits) {
        const auto bits_of = static_cast<std::uint64_t>(value);
        return static_cast<std::int64_t>(bits_of ^ (bits_of << bits));
    };
    x_ = shifted_in(x_, 21);
    x_ ^= x_ >> 35;
    x_ = shifted_in(x_, 4);
    return x_;
}

}  // namespace ewf
