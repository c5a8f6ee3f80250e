/*
 * Takes the second field of statm, a page count, times the page size. The descriptor is opened at
 * construction and reused; a failure to open, read or parse gives none.
 */
#include "platform/memory/resident_memory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace ewf {

RESIDENT_MEMORY::RESIDENT_MEMORY()
    : statm_(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC)),
      page_size_(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))) {}

std::optional<std::uint64_t> RESIDENT_MEMORY::bytes() const {
    if (!statm_.is_open()) return std::nullopt;
    // "size resident shared text lib data dt", in pages; read again from the start each time.
    char text[128];
    const ssize_t count = ::pread(statm_.get(), text, sizeof text, 0);
    if (count <= 0) return std::nullopt;
    const std::string_view fields(text, static_cast<std::size_t>(count));
    const std::size_t space = fields.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::uint64_t pages = 0;
    // Parsing stops at the blank after the number: "5000 1200 300" gives 1200, which is 4915200
    // bytes with pages of 4096.
    if (std::from_chars(fields.data() + space + 1, fields.data() + fields.size(), pages).ec != std::errc())
        return std::nullopt;
    return pages * page_size_;
}

}  // namespace ewf
