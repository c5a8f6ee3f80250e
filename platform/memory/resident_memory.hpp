#pragma once
// The process's resident memory, read from the kernel's count of its pages in memory: one
// `pread` of /proc/self/statm on a descriptor opened once.
#include <cstdint>
#include <optional>

#include "platform/file/file_descriptor.hpp"

namespace ewf {

class RESIDENT_MEMORY {
  public:
    RESIDENT_MEMORY();

    // Bytes resident now; none where the count cannot be read (no /proc).
    std::optional<std::uint64_t> bytes() const;

  private:
    FILE_DESCRIPTOR statm_;
    std::uint64_t page_size_;
};

}  // namespace ewf
