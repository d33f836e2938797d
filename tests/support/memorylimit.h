#ifndef TESTS_SUPPORT_MEMORYLIMIT_H
#define TESTS_SUPPORT_MEMORYLIMIT_H

#include "Util/memorybudget.h"

#include <cstdint>

// A memory budget of a fixed size for one scope, in place of what the
// machine has; the machine's own comes back when the scope ends.
class MemoryLimit
{
public:
    explicit MemoryLimit(uint64_t bytes) { Util::MemoryBudget::setLimit(bytes); }
    ~MemoryLimit() { Util::MemoryBudget::clearLimit(); }
    MemoryLimit(const MemoryLimit &) = delete;
    MemoryLimit &operator=(const MemoryLimit &) = delete;
};

#endif
