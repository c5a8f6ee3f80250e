#include "persistence/values/pseudo_random_sequence.hpp"

namespace ewf {

namespace {
// Unsigned arithmetic: the product wraps modulo 2^32 as the generator requires.
std::uint32_t next_state(std::uint32_t state) {
    return state * 1'664'525u + 1'013'904'223u;
}
}  // namespace

PSEUDO_RANDOM_SEQUENCE::PSEUDO_RANDOM_SEQUENCE(std::uint32_t seed) : state_(next_state(seed)) {}

// The low bits of a power-of-two modulus generator have short periods; the high ones do not.
std::int32_t PSEUDO_RANDOM_SEQUENCE::item() const {
    return static_cast<std::int32_t>(state_ >> 1);
}

void PSEUDO_RANDOM_SEQUENCE::forth() {
    state_ = next_state(state_);
}

}  // namespace ewf
