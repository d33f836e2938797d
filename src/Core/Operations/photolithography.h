#ifndef CORE_OPERATIONS_PHOTOLITHOGRAPHY_H
#define CORE_OPERATIONS_PHOTOLITHOGRAPHY_H

#include "Model/Automaton/voxel.h"

#include <QBitArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// Develops a resist film through a top and a bottom mask. Each mask gives
// per column (x, y) whether the resist is protected from that side; the
// resist then dissolves one cell per pass along z from every free surface
// whose column is exposed on that side, in sizeZ passes. Columns are
// independent, so each slab works on its own columns only.
class Photolithography
{
public:
    // The negative resist: its mask bits are inverted.
    static const int NegativeResist = 12;

    // Mask widths and heights: in cells along x and y.
    Photolithography(Model::Automaton::TotalVolume *volume, int resist, const QBitArray &bottomMask,
                     unsigned bottomWidth, unsigned bottomHeight, const QBitArray &topMask, unsigned topWidth,
                     unsigned topHeight);
    ~Photolithography();

    // Whether the mask holds exactly width · height bits (an empty mask of
    // 0 × 0 does).
    static bool maskMatchesSize(const QBitArray &bits, unsigned width, unsigned height);
    bool isTopMaskValid() const { return topValid; }
    bool isBottomMaskValid() const { return bottomValid; }

    // The whole development. False, with no cell changed, when a mask does
    // not match its size or the maps could not be allocated.
    bool runPhotolithography();
    void runPartialInitialization(int x0, int x1, unsigned thread);
    void runPartialStep(int x0, int x1, unsigned thread);

private:
    Photolithography(const Photolithography &) = delete;
    Photolithography &operator=(const Photolithography &) = delete;

    bool buildMap(uint8_t *map, const QBitArray &mask, unsigned width, unsigned height) const;

    Model::Automaton::TotalVolume *volume;
    int resist;
    std::unique_ptr<uint8_t[]> bottomMap;
    std::unique_ptr<uint8_t[]> topMap;
    unsigned nx, ny, nz;
    Model::Automaton::Voxel *cells;
    Model::Automaton::Voxel *nextCells;
    unsigned threadCount;
    // One per thread, on cache lines of their own.
    struct alignas(64) Front
    {
        std::vector<int> cells;
        std::vector<int> next;
    };
    std::unique_ptr<Front[]> fronts;
    bool topValid;
    bool bottomValid;
};

} // namespace Operations
} // namespace Core

#endif
