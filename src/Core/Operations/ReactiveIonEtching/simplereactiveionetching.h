#ifndef CORE_OPERATIONS_SIMPLEREACTIVEIONETCHING_H
#define CORE_OPERATIONS_SIMPLEREACTIVEIONETCHING_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// Vertical etching of one material, a cell layer per step, from its exposed
// top surfaces (the cell above is empty), its exposed bottom surfaces, or
// both; no lateral etching. A front is a slab's set of surface cells; every
// cell depends only on its own column, so the slabs hand nothing over.
class SimpleReactiveIonEtching : public FrontPropagation<SimpleReactiveIonEtching>
{
public:
    enum Direction { FromTop = 1, FromBottom = 2 };

    // depth: in cell layers; directionFlags: Direction values or-ed.
    SimpleReactiveIonEtching(Model::Automaton::TotalVolume *volume, int material, int depth, int directionFlags);

    // At most depth steps, and no more than the volume is high: it stops once
    // no slab has a surface cell left. False when the run's bookkeeping cannot
    // be allocated (or the cell sizes are unusable); no cell is touched then.
    bool runEtching();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialEtchingStep(int x0, int x1, unsigned slab);

private:
    friend class FrontPropagation<SimpleReactiveIonEtching>;

    // Every slab of at least one cell is a pool task.
    static const unsigned MinimumSlabWidth = 1;

    // The slab's first surface cells, in index order.
    void initializeSlab(int x0, int x1, unsigned slab)
    {
        std::vector<int> &front = slabs[slab].front;
        front.clear();
        const bool top = directionFlags & FromTop, bottom = directionFlags & FromBottom;
        for (int column = x0 * sizeY; column < x1 * sizeY; ++column) {
            const int first = column * sizeZ;
            for (int z = 0; z < sizeZ; ++z) {
                const int c = first + z;
                if (cells[c].material != material)
                    continue;
                if ((top && z + 1 < sizeZ && cells[c + 1].material == 0) || (bottom && z > 0 && cells[c - 1].material == 0))
                    addToFront(front, c);
            }
        }
    }

    // A surface cell is emptied in the next array; the material behind it
    // (below when etched from the top, above when from the bottom) becomes
    // the next surface.
    void stepCell(int c, int, int, int z, int, int, unsigned slab, std::vector<int> &newFront)
    {
        if (cells[c].material != material)
            return;
        nextCells[c].material = 0;
        markReached(slab, c);
        if ((directionFlags & FromBottom) && z + 1 < sizeZ && cells[c + 1].material == material)
            addToFront(newFront, c + 1);
        if ((directionFlags & FromTop) && z > 0 && cells[c - 1].material == material)
            addToFront(newFront, c - 1);
    }

    // Only materials are read and written.
    void commitCell(int c) { cells[c].material = nextCells[c].material; }
    // Logs the slab's new surface, as the etches do after every step.
    void frontExchanged(unsigned slab);

    int material;
    int depth;
    int directionFlags;
};

} // namespace Operations
} // namespace Core

#endif
