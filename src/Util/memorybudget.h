#ifndef UTIL_MEMORYBUDGET_H
#define UTIL_MEMORYBUDGET_H

#include <cstddef>
#include <cstdint>

namespace Util {

// The memory the machine can still give (MemAvailable plus free swap, or
// what the process's cgroup still grants when that is less), asked before
// every allocation sized by a cell count. On a machine that
// overcommits, an allocation can succeed and the process still be killed
// when the pages are touched, so a nothrow allocation alone is not enough.
class MemoryBudget
{
public:
    static const uint64_t Unknown = UINT64_MAX;

    // Bytes available now, or Unknown when the system does not say.
    static uint64_t available();
    // Whether that many bytes fit into what is available.
    static bool fits(uint64_t bytes);
    // count · size, or Unknown when the product does not fit 64 bits.
    static uint64_t bytesFor(uint64_t count, uint64_t size);

    // MemAvailable plus SwapFree of a /proc/meminfo text, in bytes; Unknown
    // when MemAvailable is missing or a value cannot be read.
    static uint64_t parseMeminfo(const char *text, size_t length);
    // What a cgroup still grants: its limit (memory.max, or v1's
    // memory.limit_in_bytes) less its usage (memory.current, or
    // memory.usage_in_bytes), where the inactive file pages of its
    // memory.stat count as free since the kernel reclaims them first. Unknown
    // when no limit is set ("max") or the limit or usage cannot be read; stat
    // may be null.
    static uint64_t parseCgroup(const char *limit, size_t limitLength, const char *usage, size_t usageLength,
                                const char *stat, size_t statLength);

    // For tests: a fixed budget in place of the machine's, until cleared.
    static void setLimit(uint64_t bytes);
    static void clearLimit();
};

} // namespace Util

#endif
