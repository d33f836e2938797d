#ifndef UTIL_MEMORYBUDGET_H
#define UTIL_MEMORYBUDGET_H

#include <cstddef>
#include <cstdint>

namespace Util {

// The memory the machine can still give (MemAvailable plus free swap), asked
// before every allocation sized by a cell count. On a machine that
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

    // For tests: a fixed budget in place of the machine's, until cleared.
    static void setLimit(uint64_t bytes);
    static void clearLimit();
};

} // namespace Util

#endif
