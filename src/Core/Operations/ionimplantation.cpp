/*
 * Prepares the starting state for the propagation that the base class runs, one slab of x planes
 * at a time. Each column is scanned from the top for its highest occupied cell, and depth is
 * counted down from there. Dopable cells near the implantation depth become sources of doped
 * material and hand their neighbours to the new front; other dopable cells get state 0, and the
 * rest state 1.
 */
#include "Core/Operations/ionimplantation.h"

#include <cmath>

namespace Core {
namespace Operations {

IonImplantation::IonImplantation(Model::Automaton::TotalVolume *volume, int doped, float depth, float annealing)
    : FrontPropagation<IonImplantation>(volume, annealing), dopedMaterial(doped), implantationDepth(depth),
      dopable(QStringLiteral("Simple Doping"))
{
}

bool IonImplantation::runImplantation()
{
    return run();
}

void IonImplantation::initializeSlab(int x0, int x1, unsigned slab)
{
    Slab &s = slabs[slab];
    s.front.clear();
    s.newFront.clear();
    s.lower.clear();
    s.upper.clear();
    s.reachedCells.clear();
    const float a = thickness;
    const float halfCell = 0.5f * cellSizeZ;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < sizeY; ++y) {
            const int base = (x * sizeY + y) * sizeZ;
            int h = sizeZ;
            for (int z = sizeZ - 1; z >= 0; --z) {
                if (cells[base + z].material != 0) {
                    h = z + 1;
                    break;
                }
                setState(base + z, 1, a, a, a);
            }
            // Layers of other materials on top only move the surface that the
            // depth counts from.
            for (int z = std::min(h, sizeZ - 1); z >= 0; --z) {
                const int c = base + z;
                if (!isDopable(cells[c].material)) {
                    setState(c, 1, a, a, a);
                    continue;
                }
                const int k = h - z;
                // The topmost occupied cell has k = 1. With a cell height of 2 and a depth of 6
                // only k = 3 matches; a depth of 7 lies midway, so k = 3 and k = 4 both do.
                if (std::fabs(float(k) * cellSizeZ - implantationDepth) <= halfCell) {
                    setSource(c);
                    nextCells[c].material = dopedMaterial;
                    markReached(slab, c);
                    addNeighboursAt(c, x, y, z, x0, x1, slab, s.newFront);
                } else {
                    setState(c, 0, a, a, a);
                }
            }
        }
}

} // namespace Operations
} // namespace Core
