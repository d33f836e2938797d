/*
 * Estimates the memory still free from /proc/meminfo and decides whether a request fits into it.
 * available returns the test limit if one is set; otherwise it reads the file and hands the text
 * to parseMeminfo, which finds its two lines with field. Unknown doubles as the overflow mark, so
 * a real result has to stay below it.
 */
#include "Util/memorybudget.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace Util {

namespace {

// Unknown while no test limit is set.
std::atomic<uint64_t> limit(MemoryBudget::Unknown);

// The value of "name:" in kB, as bytes; false when the line is missing or
// its number is not readable.
bool field(const char *text, size_t length, const char *name, uint64_t &bytes)
{
    const size_t nameLength = strlen(name);
    size_t line = 0;
    while (line < length) {
        const char *start = text + line;
        const void *nl = memchr(start, '\n', length - line);
        const size_t end = nl ? size_t(static_cast<const char *>(nl) - text) : length;
        // The length test keeps start[nameLength] inside the line, and the colon rejects longer
        // names that begin alike.
        if (end - line > nameLength && memcmp(start, name, nameLength) == 0 && start[nameLength] == ':') {
            size_t p = line + nameLength + 1;
            while (p < end && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            uint64_t value = 0;
            bool any = false;
            for (; p < end && text[p] >= '0' && text[p] <= '9'; ++p) {
                // Tested before multiplying, so value * 10 plus a digit of up to 9 cannot wrap.
                if (value > (UINT64_MAX - 9) / 10)
                    return false;
                value = value * 10 + uint64_t(text[p] - '0');
                any = true;
            }
            if (!any)
                return false;
            bytes = MemoryBudget::bytesFor(value, 1024);
            return bytes != MemoryBudget::Unknown;
        }
        line = end + 1;
    }
    return false;
}

} // namespace

uint64_t MemoryBudget::bytesFor(uint64_t count, uint64_t size)
{
    if (size != 0 && count > UINT64_MAX / size)
        return Unknown;
    return count * size;
}

uint64_t MemoryBudget::parseMeminfo(const char *text, size_t length)
{
    uint64_t memAvailable = 0;
    if (!text || !field(text, length, "MemAvailable", memAvailable))
        return Unknown;
    uint64_t swapFree = 0;
    // Missing or unreadable swap counts as none. The reset matters because field may have stored
    // Unknown before it returned false.
    if (!field(text, length, "SwapFree", swapFree))
        swapFree = 0;
    if (memAvailable > UINT64_MAX - 1 - swapFree)
        return Unknown;
    return memAvailable + swapFree;
}

uint64_t MemoryBudget::available()
{
    const uint64_t fixed = limit.load();
    if (fixed != Unknown)
        return fixed;
    // Plain C I/O: this runs on the batch worker as well, and the file is small.
    FILE *file = fopen("/proc/meminfo", "r");
    if (!file)
        return Unknown;
    // No terminating zero is added, which is why the length goes along to the parser.
    char text[8192];
    const size_t length = fread(text, 1, sizeof(text), file);
    fclose(file);
    return parseMeminfo(text, length);
}

bool MemoryBudget::fits(uint64_t bytes)
{
    const uint64_t have = available();
    // Without a known budget a request passes, unless its own size had already overflowed to
    // Unknown.
    return have == Unknown ? bytes != Unknown : bytes <= have;
}

void MemoryBudget::setLimit(uint64_t bytes)
{
    // Storing Unknown would mean no limit, so it is lowered by one.
    limit.store(bytes == Unknown ? Unknown - 1 : bytes);
}

void MemoryBudget::clearLimit()
{
    limit.store(Unknown);
}

} // namespace Util
