#ifndef CORE_OPERATIONS_NEIGHBORHOOD_H
#define CORE_OPERATIONS_NEIGHBORHOOD_H

namespace Core {
namespace Operations {

// The neighbourhood tables of the grid algorithms, as (dx, dy, dz) offsets.
class Neighborhood
{
public:
    static const int FaceCount = 6;
    static const int MooreCount = 26;

    // (0, 0, -1), (0, 0, 1), (0, -1, 0), (0, 1, 0), (-1, 0, 0), (1, 0, 0).
    static const int faces[FaceCount][3];
    // Lexicographic (dx slowest, dz fastest) from (-1, -1, -1) to (1, 1, 1)
    // without (0, 0, 0).
    static const int moore[MooreCount][3];
};

} // namespace Operations
} // namespace Core

#endif
