#pragma once
// Gives the memory that a large request freed back to the system once it is answered. glibc's
// allocator keeps freed heap pages resident, so a process that served one large request (an
// import, a GET of a million readings) would keep that request's peak for the rest of its life.
//
// The signal is the resident size itself, one system call per request: cheaper ones miss cases.
// The heap's end (sbrk(0)) does not move when a request grows again inside a heap that an
// earlier trim left large; the allocator's counts (mallinfo2) do not come down when a trim
// releases pages inside the heap; the peak (getrusage) never comes down at all.
//
// Under the address sanitizer, whose allocator is its own, the trim works on glibc's unused heap:
// it gives nothing back and costs little.
#include <cstdint>
#include <functional>
#include <optional>

namespace ewf {

class FREED_MEMORY_RETURN {
  public:
    // Bytes resident now, or none when the count cannot be read.
    using size_reader = std::function<std::optional<std::uint64_t>()>;
    using memory_trim = std::function<void()>;

    // More growth than a request of ordinary size makes (a one-row GET moves it by kilobytes).
    static constexpr std::uint64_t growth_bound = std::uint64_t{32} * 1024 * 1024;

    // The base is the size now.
    FREED_MEMORY_RETURN(size_reader read, memory_trim trim, std::uint64_t bound = growth_bound);
    // This process's resident size, and glibc's trim of its heaps.
    static FREED_MEMORY_RETURN of_this_process();

    // After a request: trims when the process holds more than the bound above its base, then
    // takes the size it is left with as the new base, so that memory that a request keeps in
    // use does not make every later request trim again. A size under the base becomes the base.
    // Answers whether it trimmed.
    bool after_request();

  private:
    size_reader read_;
    memory_trim trim_;
    std::uint64_t bound_;
    std::optional<std::uint64_t> base_;
};

}  // namespace ewf
