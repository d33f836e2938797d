#include "Core/Operations/Planarization/planarization.h"

#include "Model/Automaton/totalvolume.h"
#include "Util/logcategories.h"
#include "Util/slabpartition.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>

namespace Core {
namespace Operations {

Planarization::Planarization(Model::Automaton::TotalVolume *v, unsigned maximum, unsigned minimum)
    : volume(v), sizeX(v->getSizeX()), sizeY(v->getSizeY()), sizeZ(v->getSizeZ()), cells(nullptr),
      nextCells(nullptr), threadCount(unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount())))
{
    // With 50 layers, a maximum of 80 becomes 50 and the range above the band is empty. A minimum
    // above the maximum leaves no band: 30 and 20 clear layers 0 to 29 and 20 to 49, so everything
    // goes.
    maximumHeight = std::min(maximum, sizeZ);
    minimumHeight = std::min(minimum, sizeZ);
}

void Planarization::runPlanarization()
{
    cells = volume->lockCells();
    nextCells = volume->lockNextCells();
    const unsigned width = sizeX / threadCount;
    qCDebug(Util::lcProcess) << "Core/Operations/Planarization/planarization" << __LINE__ << Q_FUNC_INFO << "Threads "
                             << threadCount;
    qCDebug(Util::lcProcess) << "Core/Operations/Planarization/planarization" << __LINE__ << Q_FUNC_INFO
                             << "Cells per thread " << qulonglong(sizeZ) * sizeY * width;
    QElapsedTimer timer;
    timer.start();
    // Narrower slabs than three cells are not worth a task.
    Util::SlabPartition partition(int(sizeX), threadCount, 3);
    partition.runWave(this, &Planarization::planarizeSlice);
    qCDebug(Util::lcProcess) << "Core/Operations/Planarization/planarization" << __LINE__ << Q_FUNC_INFO
                             << "Elapsed time " << timer.elapsed();
    volume->unlockCells();
    volume->unlockNextCells();
    cells = nullptr;
    nextCells = nullptr;
}

void Planarization::planarizeSlice(int x0, int x1, unsigned)
{
    removeLayers(unsigned(x0), unsigned(x1), 0, minimumHeight);
    removeLayers(unsigned(x0), unsigned(x1), maximumHeight, sizeZ);
}

void Planarization::removeLayers(unsigned x0, unsigned x1, unsigned z0, unsigned z1)
{
    x1 = std::min(x1, sizeX);
    z1 = std::min(z1, sizeZ);
    if (x0 >= x1 || z0 >= z1)
        return;
    for (unsigned x = x0; x < x1; ++x) {
        for (unsigned y = 0; y < sizeY; ++y) {
            // z runs fastest, then y, then x: with sizeY 10 and sizeZ 50, the column at x 2, y 3
            // starts at 1150.
            const size_t column = (size_t(x) * sizeY + y) * sizeZ;
            for (size_t i = column + z0; i < column + z1; ++i) {
                cells[i].material = 0;
                nextCells[i].material = 0;
            }
        }
    }
}

} // namespace Operations
} // namespace Core
