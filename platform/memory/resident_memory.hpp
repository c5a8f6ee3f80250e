#pragma once
// The process's resident memory, read from the kernel's count of its pages in memory: one
// `pread` of /proc/self/statm on a descriptor opened once.
#include <cstdint>
#include <optional>

namespace ewf {

class RESIDENT_MEMORY {
  public:
    RESIDENT_MEMORY();
    ~RESIDENT_MEMORY();
    RESIDENT_MEMORY(const RESIDENT_MEMORY&) = delete;
    RESIDENT_MEMORY& operator=(const RESIDENT_MEMORY&) = delete;

    // Bytes resident now; none where the count cannot be read (no /proc).
    std::optional<std::uint64_t> bytes() const;

  private:
    int descriptor_;
    std::uint64_t page_size_;
};

}  // namespace ewf
