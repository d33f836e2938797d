#include "Core/Operations/slabpartition.h"

namespace Core {
namespace Operations {

SlabPartition::SlabPartition(int sizeX, unsigned threadCount, unsigned minimumWidth)
    : slabCount(1), single(true)
{
    const unsigned width = sizeX > 0 && threadCount > 0 ? unsigned(sizeX) / threadCount : 0;
    if (width < minimumWidth || threadCount < 2) {
        bounds.push_back(0);
        bounds.push_back(sizeX);
        return;
    }
    single = false;
    slabCount = threadCount;
    bounds.reserve(threadCount + 1);
    for (unsigned i = 0; i < threadCount; ++i)
        bounds.push_back(int(i * width));
    bounds.push_back(sizeX);
    futures.reserve(threadCount);
}

} // namespace Operations
} // namespace Core
