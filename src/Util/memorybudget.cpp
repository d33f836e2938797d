#include "Util/memorybudget.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace Util {

namespace {

// Unknown while no test limit is set.
std::atomic<uint64_t> limit(MemoryBudget::Unknown);

// A decimal number at p, skipping blanks first; false when there is none or
// it does not fit 64 bits.
bool number(const char *p, const char *end, uint64_t &value)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    value = 0;
    bool any = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + uint64_t(*p - '0');
        any = true;
    }
    return any;
}

// The first line that starts with name and the separator: where its value
// starts (after the separator) and where the line ends.
bool findLine(const char *text, size_t length, const char *name, char separator, const char *&value,
              const char *&lineEnd)
{
    const size_t nameLength = strlen(name);
    size_t line = 0;
    while (line < length) {
        const char *start = text + line;
        const void *nl = memchr(start, '\n', length - line);
        const size_t end = nl ? size_t(static_cast<const char *>(nl) - text) : length;
        if (end - line > nameLength && memcmp(start, name, nameLength) == 0 && start[nameLength] == separator) {
            value = start + nameLength + 1;
            lineEnd = text + end;
            return true;
        }
        line = end + 1;
    }
    return false;
}

// The value of "name:" in kB, as bytes; false when the line is missing or
// its number is not readable.
bool field(const char *text, size_t length, const char *name, uint64_t &bytes)
{
    const char *value, *end;
    uint64_t kB = 0;
    if (!findLine(text, length, name, ':', value, end) || !number(value, end, kB))
        return false;
    bytes = MemoryBudget::bytesFor(kB, 1024);
    return bytes != MemoryBudget::Unknown;
}

// The bytes of "name value" in a memory.stat text.
bool statField(const char *text, size_t length, const char *name, uint64_t &bytes)
{
    const char *value, *end;
    return findLine(text, length, name, ' ', value, end) && number(value, end, bytes);
}

// The whole file, up to the buffer's size; 0 when it cannot be opened.
size_t readFile(const char *path, char *text, size_t size)
{
    // Plain C I/O: this runs on the batch worker and the slab threads as well.
    FILE *file = fopen(path, "r");
    if (!file)
        return 0;
    const size_t length = fread(text, 1, size, file);
    fclose(file);
    return length;
}

uint64_t cgroupAvailable(const char *limitPath, const char *usagePath, const char *statPath)
{
    char limit[64], usage[64], stat[8192];
    const size_t limitLength = readFile(limitPath, limit, sizeof(limit));
    if (limitLength == 0)
        return MemoryBudget::Unknown;
    const size_t usageLength = readFile(usagePath, usage, sizeof(usage));
    const size_t statLength = readFile(statPath, stat, sizeof(stat));
    return MemoryBudget::parseCgroup(limit, limitLength, usage, usageLength, stat, statLength);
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

uint64_t MemoryBudget::parseCgroup(const char *limitText, size_t limitLength, const char *usageText,
                                   size_t usageLength, const char *stat, size_t statLength)
{
    uint64_t limitBytes = 0, usageBytes = 0;
    if (!limitText || !usageText || !number(limitText, limitText + limitLength, limitBytes)
        || !number(usageText, usageText + usageLength, usageBytes))
        return Unknown;
    uint64_t inactive = 0;
    // v1 gives the whole hierarchy's figure as total_inactive_file.
    if (stat && !statField(stat, statLength, "total_inactive_file", inactive)
        && !statField(stat, statLength, "inactive_file", inactive))
        inactive = 0;
    const uint64_t used = usageBytes - std::min(usageBytes, inactive);
    if (limitBytes <= used)
        return 0;
    return std::min(limitBytes - used, Unknown - 1);
}

uint64_t MemoryBudget::available()
{
    const uint64_t fixed = limit.load();
    if (fixed != Unknown)
        return fixed;
    char text[8192];
    const size_t length = readFile("/proc/meminfo", text, sizeof(text));
    const uint64_t machine = length ? parseMeminfo(text, length) : Unknown;
    uint64_t group = cgroupAvailable("/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current",
                                     "/sys/fs/cgroup/memory.stat");
    if (group == Unknown)
        group = cgroupAvailable("/sys/fs/cgroup/memory/memory.limit_in_bytes",
                                "/sys/fs/cgroup/memory/memory.usage_in_bytes", "/sys/fs/cgroup/memory/memory.stat");
    // Unknown is the largest value: the other one wins.
    return std::min(machine, group);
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
