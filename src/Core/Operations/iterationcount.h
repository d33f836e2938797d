#ifndef CORE_OPERATIONS_ITERATIONCOUNT_H
#define CORE_OPERATIONS_ITERATIONCOUNT_H

namespace Core {
namespace Operations {

// How many iterations a distance-limited grid algorithm runs.
class IterationCount
{
public:
    // (√2 + 1) / √2: a front advances at least 1/K of a cell per iteration
    // along any direction.
    static const double K;

    // 2 · ceilf(distance / smallestCellSize) + 2, the quotient and ceilf in
    // single precision, clamped to [0, INT_MAX]; 0 for a distance that is not
    // positive (a NaN too). A front around an outer 3-D corner needs about
    // √3 iterations per cell of distance, more than K: the cap leaves room,
    // and a run stops anyway once its fronts are empty.
    static int forDistance(float distance, float smallestCellSize);
    // Clamps a double iteration count to [0, INT_MAX], truncating toward zero.
    static int clamp(double count);

    static float smallestCellSize(float cellSizeX, float cellSizeY, float cellSizeZ);
    // Every cell size finite and positive: only then do distances make sense.
    static bool validCellSizes(float cellSizeX, float cellSizeY, float cellSizeZ);
};

} // namespace Operations
} // namespace Core

#endif
