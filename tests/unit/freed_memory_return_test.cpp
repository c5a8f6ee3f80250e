// When the process gives freed memory back after a request: the rule on a scripted resident
// size, the resident size read from the kernel, and glibc's trim undoing what a request left
// resident.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/memory/freed_memory_return.hpp"
#include "platform/memory/resident_memory.hpp"

namespace ewf {
namespace {

constexpr std::uint64_t megabyte = 1024 * 1024;
constexpr std::optional<std::uint64_t> unreadable = std::nullopt;

std::uint64_t resident_now() {
    const std::optional<std::uint64_t> bytes = RESIDENT_MEMORY().bytes();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(0);
}

// Sizes in MB as the rule reads them, in order: at its start, after each request, and again
// after each trim; and whether each request trimmed.
struct TRIM_CASE {
    const char* name;
    std::vector<std::optional<std::uint64_t>> sizes;
    std::vector<bool> trimmed;
};

// The case by its name in test listings.
void PrintTo(const TRIM_CASE& trim_case, std::ostream* os) {
    *os << trim_case.name;
}

class FreedMemoryRuleTest : public ::testing::TestWithParam<TRIM_CASE> {};

TEST_P(FreedMemoryRuleTest, TrimsOnlyAfterGrowthOverTheBoundAboveTheLastBase) {
    std::deque<std::optional<std::uint64_t>> sizes(GetParam().sizes.begin(), GetParam().sizes.end());
    int trims = 0;
    FREED_MEMORY_RETURN rule(
        [&sizes]() -> std::optional<std::uint64_t> {
            EXPECT_FALSE(sizes.empty()) << "read once more than scripted";
            if (sizes.empty()) return std::nullopt;
            const std::optional<std::uint64_t> size = sizes.front();
            sizes.pop_front();
            return size ? std::optional(*size * megabyte) : std::nullopt;
        },
        [&trims] { ++trims; });
    std::vector<bool> trimmed;
    for (std::size_t request = 0; request < GetParam().trimmed.size(); ++request)
        trimmed.push_back(rule.after_request());
    EXPECT_EQ(trimmed, GetParam().trimmed);
    EXPECT_EQ(trims, std::count(trimmed.begin(), trimmed.end(), true));
    EXPECT_TRUE(sizes.empty()) << sizes.size() << " sizes left unread";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreedMemoryRuleTest,
    ::testing::Values(
        TRIM_CASE{"GrowthUpToTheBoundIsLeftAlone", {100, 120, 132, 101}, {false, false, false}},
        // 33 MB over 100 trims; the trim leaves 110, from which 31 MB more is left alone.
        TRIM_CASE{"TheSizeAfterATrimIsTheNewBase", {100, 133, 110, 141, 143, 105}, {true, false, true}},
        // A request that keeps its memory in use: trimmed once, not at every later request.
        TRIM_CASE{
            "MemoryKeptInUseIsTrimmedOnce", {100, 300, 298, 300, 310, 330}, {true, false, false, false}},
        TRIM_CASE{"ASizeUnderTheBaseBecomesTheBase", {100, 60, 93, 60}, {false, true}},
        TRIM_CASE{"AnUnreadableSizeNeverTrims",
                  {unreadable, unreadable, 100, unreadable, 133, unreadable, 200},
                  {false, false, false, true, false}}),
    [](const ::testing::TestParamInfo<TRIM_CASE>& test) { return std::string(test.param.name); });

TEST(ResidentMemoryTest, CountsThePagesThatTheProcessTouches) {
    constexpr std::size_t size = 64 * megabyte;
    const std::uint64_t before = resident_now();
    void* const mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::memset(mapped, 1, size);
    const std::uint64_t touched = resident_now();
    ::munmap(mapped, size);
    const std::uint64_t after = resident_now();
    EXPECT_GE(touched, before + size - 4 * megabyte) << before << " B before, " << touched << " B touched";
    EXPECT_LE(after, touched - size + 4 * megabyte) << touched << " B touched, " << after << " B unmapped";
}

// 80 MB in small blocks, freed but one in each megabyte: the heap cannot shrink from its top, so
// glibc keeps the freed pages resident until they are trimmed.
TEST(FreedMemoryReturnTest, GivesBackTheHeapThatARequestFreedAmongMemoryStillInUse) {
    constexpr std::size_t block_size = 4096;
    constexpr std::size_t kept_every = megabyte / block_size;
    FREED_MEMORY_RETURN freed_memory = FREED_MEMORY_RETURN::of_this_process();
    const std::uint64_t before = resident_now();
    std::vector<void*> blocks(80 * kept_every);
    for (void*& block : blocks) {
        block = std::malloc(block_size);
        std::memset(block, 1, block_size);
        // The compiler may not leave out blocks that nothing reads.
        asm volatile("" : : "g"(block) : "memory");
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % kept_every != kept_every - 1) std::free(blocks[i]);
    }
    const std::uint64_t freed = resident_now();

    EXPECT_TRUE(freed_memory.after_request()) << before << " B before, " << freed << " B after the frees";
    const std::uint64_t trimmed = resident_now();
    for (std::size_t i = kept_every - 1; i < blocks.size(); i += kept_every) std::free(blocks[i]);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed blocks in its quarantine: the trim, on glibc's heap that
    // it does not use, gives nothing back and does no harm.
    GTEST_SKIP() << "the sanitizer's allocator does not give its memory back to glibc's trim";
#endif
    ASSERT_GT(freed, before + FREED_MEMORY_RETURN::growth_bound) << "the frees gave the memory back already";
    EXPECT_LT(trimmed, before + 8 * megabyte)
        << before << " B before, " << freed << " B after the frees, " << trimmed << " B after the trim";
}

}  // namespace
}  // namespace ewf
