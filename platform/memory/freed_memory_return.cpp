/*
 * Compares the resident size after a request with a remembered base and trims the heap when it has
 * grown too far.
 */
#include "platform/memory/freed_memory_return.hpp"

#include <malloc.h>

#include <memory>
#include <utility>

#include "platform/memory/resident_memory.hpp"

namespace ewf {

// base_ is declared after read_, so the reader is set by the time it is called here.
FREED_MEMORY_RETURN::FREED_MEMORY_RETURN(size_reader read, memory_trim trim, std::uint64_t bound)
    : read_(std::move(read)), trim_(std::move(trim)), bound_(bound), base_(read_()) {}

FREED_MEMORY_RETURN FREED_MEMORY_RETURN::of_this_process() {
    auto resident = std::make_shared<const RESIDENT_MEMORY>();
    return FREED_MEMORY_RETURN([resident] { return resident->bytes(); }, [] { ::malloc_trim(0); });
}

bool FREED_MEMORY_RETURN::after_request() {
    const std::optional<std::uint64_t> now = read_();
    if (!now) return false;
    // Lowering the base first keeps the unsigned subtraction from wrapping.
    if (!base_ || *now < *base_) base_ = now;
    if (*now - *base_ <= bound_) return false;
    trim_();
    base_ = read_();
    return true;
}

}  // namespace ewf
