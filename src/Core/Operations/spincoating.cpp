/*
 * Fills the empty cells at the bottom of each z column with one material. runSpinCoating locks
 * both cell arrays, lets the wave call runPartialFilling for each slab, and unlocks them again.
 * Tasks write only the columns of their own x range, so the cell writes need no lock between them.
 */
#include "Core/Operations/spincoating.h"

#include "Model/Automaton/totalvolume.h"
#include "Util/slabpartition.h"

#include <QThreadPool>

#include <algorithm>

namespace Core {
namespace Operations {

SpinCoating::SpinCoating(Model::Automaton::TotalVolume *v, int m, unsigned h)
    : volume(v), material(m), sizeX(v->getSizeX()), sizeY(v->getSizeY()), sizeZ(v->getSizeZ()), cells(nullptr),
      nextCells(nullptr), threadCount(unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount())))
{
    height = std::min(h, sizeZ);
}

void SpinCoating::runSpinCoating()
{
    cells = volume->lockCells();
    nextCells = volume->lockNextCells();
    // Narrower slabs than three cells are not worth a task.
    Util::SlabPartition partition(int(sizeX), threadCount, 3);
    partition.runWave(this, &SpinCoating::runPartialFilling);
    volume->unlockCells();
    volume->unlockNextCells();
    // The pointers hold only between lock and unlock, so fillSlab may run only inside the wave.
    cells = nullptr;
    nextCells = nullptr;
}

void SpinCoating::runPartialFilling(int x0, int x1, unsigned)
{
    fillSlab(unsigned(x0), unsigned(x1), height);
}

void SpinCoating::fillSlab(unsigned x0, unsigned x1, unsigned h)
{
    x1 = std::min(x1, sizeX);
    h = std::min(h, sizeZ);
    for (unsigned x = x0; x < x1; ++x) {
        for (unsigned y = 0; y < sizeY; ++y) {
            // Cells lie z first, then y, then x. With sizeY 10 and sizeZ 20, x = 2 and y = 3 start
            // at (2 * 10 + 3) * 20 = 460, and h = 5 visits 460 to 464.
            const size_t column = (size_t(x) * sizeY + y) * sizeZ;
            for (size_t i = column; i < column + h; ++i) {
                if (cells[i].material != 0)
                    continue;
                cells[i].material = material;
                nextCells[i].material = material;
            }
        }
    }
}

} // namespace Operations
} // namespace Core
