/*
 * Supplies the salt generator's bytes: seeding replaces the whole xorshift state, and each byte
 * drawn advances it once.
 */
#include "persistence/values/salt_xor_shift_64_generator.hpp"

namespace ewf {

void SALT_XOR_SHIFT_64_GENERATOR::set_seed(std::int32_t seed) {
    xor_shift_ = XOR_SHIFT_64(seed);
}

std::uint8_t SALT_XOR_SHIFT_64_GENERATOR::new_random() {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(xor_shift_.random()) & 0xFFu);
}

}  // namespace ewf
