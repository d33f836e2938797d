/*
 * Works out an upper limit on iterations from a distance and the cell sizes, and checks those
 * sizes.
 */
#include "Core/Operations/iterationcount.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Core {
namespace Operations {

const double IterationCount::K = (std::sqrt(2.0) + 1.0) / std::sqrt(2.0);

int IterationCount::clamp(double count)
{
    // Written as a negated comparison so that NaN gives 0 too.
    if (!(count > 0.0))
        return 0;
    // Tested before the cast, because converting an out-of-range double to int is undefined.
    if (count >= double(INT_MAX))
        return INT_MAX;
    return int(count);
}

int IterationCount::forDistance(float distance, float smallestCellSize)
{
    const float steps = std::ceil(distance / smallestCellSize);
    // Without this exit, a zero distance would still get the 2 spare iterations.
    if (!(steps > 0.0f))
        return 0;
    // Distance 1.0 with cell size 0.3 gives 4 steps and 10 iterations.
    return clamp(2.0 * double(steps) + 2.0);
}

float IterationCount::smallestCellSize(float cellSizeX, float cellSizeY, float cellSizeZ)
{
    return std::min(cellSizeX, std::min(cellSizeY, cellSizeZ));
}

bool IterationCount::validCellSizes(float cellSizeX, float cellSizeY, float cellSizeZ)
{
    const float sizes[3] = {cellSizeX, cellSizeY, cellSizeZ};
    for (float s : sizes) {
        if (!std::isfinite(s) || !(s > 0.0f))
            return false;
    }
    return true;
}

} // namespace Operations
} // namespace Core
