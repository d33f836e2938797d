/*
 * Dissolves resist column by column from the free surfaces that the two masks leave exposed. The
 * constructor turns each mask into one byte per column, 1 for protected, and records whether the
 * mask fits its stated size. A run collects the exposed surface cells of each slab in that slab's
 * front; each pass then empties the front cells and queues their resist neighbours above and
 * below. The same partition serves all waves, so a front stays with its columns.
 */
#include "Core/Operations/photolithography.h"

#include "Model/Automaton/totalvolume.h"
#include "Util/slabpartition.h"

#include <QThreadPool>

#include <algorithm>
#include <new>

namespace Core {
namespace Operations {

Photolithography::Photolithography(Model::Automaton::TotalVolume *v, int resistMaterial,
                                   const QBitArray &bottomMask, unsigned bottomWidth, unsigned bottomHeight,
                                   const QBitArray &topMask, unsigned topWidth, unsigned topHeight)
    : volume(v), resist(resistMaterial), nx(v->getSizeX()), ny(v->getSizeY()), nz(v->getSizeZ()),
      cells(nullptr), nextCells(nullptr),
      threadCount(unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()))),
      fronts(new (std::nothrow) Front[threadCount])
{
    const size_t columns = size_t(nx) * ny;
    bottomMap.reset(new (std::nothrow) uint8_t[columns]);
    topMap.reset(new (std::nothrow) uint8_t[columns]);
    bottomValid = buildMap(bottomMap.get(), bottomMask, bottomWidth, bottomHeight);
    topValid = buildMap(topMap.get(), topMask, topWidth, topHeight);
}

Photolithography::~Photolithography() = default;

bool Photolithography::maskMatchesSize(const QBitArray &bits, unsigned width, unsigned height)
{
    return uint64_t(bits.size()) == uint64_t(width) * uint64_t(height);
}

// Outside the image the column counts as exposed for positive resist and as
// protected for negative resist; no mask is an image of no pixels.
bool Photolithography::buildMap(uint8_t *map, const QBitArray &mask, unsigned width, unsigned height) const
{
    if (!maskMatchesSize(mask, width, height))
        return false;
    // A map that could not be allocated still reports its mask as valid; the run tests the
    // pointers itself, which keeps a bad mask distinct from a lack of memory.
    if (!map)
        return true;
    const bool negative = resist == NegativeResist;
    for (unsigned x = 0; x < nx; ++x)
        for (unsigned y = 0; y < ny; ++y) {
            bool bit = false;
            if (x < width && y < height)
                bit = mask.testBit(int(uint64_t(x) * height + y));
            // With a height of 4, pixel (2, 1) is bit 2 · 4 + 1 = 9. If that bit is set, the
            // column becomes 1 (protected), or 0 (exposed) for the negative resist.
            map[size_t(x) * ny + y] = (bit != negative) ? 1 : 0;
        }
    return true;
}

bool Photolithography::runPhotolithography()
{
    // Everything that can fail is tested before the cells are locked, so this return leaves no
    // lock behind.
    if (!topValid || !bottomValid || !topMap || !bottomMap || !fronts)
        return false;
    cells = volume->lockCells();
    nextCells = volume->lockNextCells();
    Util::SlabPartition partition(int(nx), threadCount);
    partition.runWave(this, &Photolithography::runPartialInitialization);
    // A front moves one cell along z per pass, so nz passes are enough to cross a whole column.
    for (unsigned pass = 0; pass < nz; ++pass) {
        bool empty = true;
        for (unsigned i = 0; i < partition.count(); ++i)
            empty = empty && fronts[i].cells.empty();
        // Passes over empty fronts change nothing.
        if (empty)
            break;
        partition.runWave(this, &Photolithography::runPartialStep);
    }
    volume->unlockCells();
    volume->unlockNextCells();
    cells = nullptr;
    nextCells = nullptr;
    return true;
}

void Photolithography::runPartialInitialization(int x0, int x1, unsigned thread)
{
    std::vector<int> &front = fronts[thread].cells;
    front.clear();
    for (int x = x0; x < x1; ++x)
        for (unsigned y = 0; y < ny; ++y) {
            const size_t column = size_t(x) * ny + y;
            const int base = int(column * nz);
            for (unsigned z = 0; z < nz; ++z) {
                const int c = base + int(z);
                if (cells[c].material != resist)
                    continue;
                // The grid border is not a free surface: at z = nz - 1 only an empty cell below
                // can start development.
                if ((z + 1 < nz && cells[c + 1].material == 0 && !topMap[column])
                    || (z > 0 && cells[c - 1].material == 0 && !bottomMap[column]))
                    front.push_back(c);
            }
        }
}

void Photolithography::runPartialStep(int, int, unsigned thread)
{
    Front &f = fronts[thread];
    f.next.clear();
    for (const int c : f.cells) {
        // In a column open from both sides, front cells c and c + 1 queue each other, since both
        // still read as resist during the pass; the next pass finds them empty and skips them.
        if (cells[c].material != resist)
            continue;
        nextCells[c].material = 0;
        const size_t column = size_t(c) / nz;
        const unsigned z = unsigned(size_t(c) - column * nz);
        // Development from below goes on up under the bottom map, from above
        // down under the top map.
        if (z + 1 < nz && cells[c + 1].material == resist && !bottomMap[column])
            f.next.push_back(c + 1);
        if (z > 0 && cells[c - 1].material == resist && !topMap[column])
            f.next.push_back(c - 1);
    }
    // A front at c coming from below and one at c + 2 coming from above both queue c + 1; sorting
    // brings the duplicates together so that unique keeps one.
    std::sort(f.next.begin(), f.next.end());
    f.next.erase(std::unique(f.next.begin(), f.next.end()), f.next.end());
    // Cells are emptied only after the loop, so its neighbour tests all see the state from before
    // the pass.
    for (const int c : f.cells)
        cells[c].material = nextCells[c].material;
    f.cells.swap(f.next);
}

} // namespace Operations
} // namespace Core
