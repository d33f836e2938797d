/*
 * Builds small volumes for tests, reads them back and compares them. Cells are numbered with x
 * outermost and z running fastest, and the code that fills a volume and the code that looks up a
 * cell both depend on that order. Cell pointers are used only between a lock and its matching
 * unlock, so results are copied out first. The current and the next array have separate locks, and
 * only the byte dump and the comparison look at both.
 */
#include "cellvolumes.h"

#include <QThreadPool>

#include <cstring>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

VolumePtr makeCellVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                         const std::function<int(int, int, int)> &material,
                         float cellSizeX, float cellSizeY, float cellSizeZ)
{
    std::vector<int> ids;
    // The cast comes first so that the product is computed in size_t and not in 32-bit unsigned.
    ids.reserve(size_t(sizeX) * sizeY * sizeZ);
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y)
            for (unsigned z = 0; z < sizeZ; ++z)
                ids.push_back(material(int(x), int(y), int(z)));
    return TotalVolume::create(sizeX, sizeY, sizeZ, cellSizeX, cellSizeY, cellSizeZ, Util::Vector3D(), ids);
}

Voxel voxelAt(const VolumePtr &volume, int x, int y, int z)
{
    const Voxel *cells = volume->lockCells();
    // With sizeY = 3 and sizeZ = 4, cell (1, 2, 3) is at (1 * 3 + 2) * 4 + 3 = 23. The coordinates
    // are not checked, so the caller must keep them inside the volume.
    const Voxel v = cells[(x * int(volume->getSizeY()) + y) * int(volume->getSizeZ()) + z];
    volume->unlockCells();
    return v;
}

int materialAt(const VolumePtr &volume, int x, int y, int z)
{
    return voxelAt(volume, x, y, z).material;
}

int countMaterial(const VolumePtr &volume, int material)
{
    const Voxel *cells = volume->lockCells();
    int count = 0;
    for (unsigned i = 0; i < volume->getCellCount(); ++i)
        count += cells[i].material == material;
    volume->unlockCells();
    return count;
}

// Goes field by field because padding bytes have no defined value and could differ between equal
// voxels. atomCount is not included, so a difference there does not show in the bytes.
static void appendVoxel(QByteArray &bytes, const Voxel &v)
{
    bytes.append(reinterpret_cast<const char *>(&v.material), sizeof v.material);
    bytes.append(reinterpret_cast<const char *>(&v.flag), sizeof v.flag);
    bytes.append(reinterpret_cast<const char *>(&v.distanceX), sizeof v.distanceX);
    bytes.append(reinterpret_cast<const char *>(&v.distanceY), sizeof v.distanceY);
    bytes.append(reinterpret_cast<const char *>(&v.distanceZ), sizeof v.distanceZ);
}

QByteArray cellBytes(const VolumePtr &volume)
{
    QByteArray bytes;
    const unsigned n = volume->getCellCount();
    // Only a hint for the allocation: append() grows the array if it is too small.
    bytes.reserve(int(n) * 17 * 2);
    const Voxel *cells = volume->lockCells();
    const Voxel *next = volume->lockNextCells();
    // The whole current array comes before the whole next array, so two dumps match only if each
    // array matches its counterpart.
    for (unsigned i = 0; i < n; ++i)
        appendVoxel(bytes, cells[i]);
    for (unsigned i = 0; i < n; ++i)
        appendVoxel(bytes, next[i]);
    volume->unlockCells();
    volume->unlockNextCells();
    return bytes;
}

QByteArray materialBytes(const VolumePtr &volume)
{
    QByteArray bytes;
    const Voxel *cells = volume->lockCells();
    for (unsigned i = 0; i < volume->getCellCount(); ++i)
        bytes.append(reinterpret_cast<const char *>(&cells[i].material), sizeof cells[i].material);
    volume->unlockCells();
    return bytes;
}

// Reports the first field that differs, in the order material, flag, distance, atom count, or an
// empty string if none does. Values are compared exactly, with no tolerance for the distances.
static QString voxelDifference(const Voxel &got, const Voxel &want)
{
    if (got.material != want.material)
        return QString("material %1, not %2").arg(got.material).arg(want.material);
    if (got.flag != want.flag)
        return QString("flag %1, not %2").arg(got.flag).arg(want.flag);
    if (got.distanceX != want.distanceX || got.distanceY != want.distanceY || got.distanceZ != want.distanceZ)
        return QString("distance (%1, %2, %3), not (%4, %5, %6)")
            .arg(got.distanceX).arg(got.distanceY).arg(got.distanceZ)
            .arg(want.distanceX).arg(want.distanceY).arg(want.distanceZ);
    if (got.atomCount != want.atomCount)
        return QString("atom count %1, not %2").arg(got.atomCount).arg(want.atomCount);
    return QString();
}

QString cellsAgainst(const VolumePtr &volume, const VolumePtr &reference,
                     const std::function<int(unsigned, int)> &expected)
{
    // Keeps the loop below from reading past the end of the reference. Only the totals are
    // compared, so 2 x 3 x 4 and 4 x 3 x 2 cells would both pass as 24.
    if (volume->getCellCount() != reference->getCellCount())
        return QString("%1 cells, not %2").arg(volume->getCellCount()).arg(reference->getCellCount());
    QString difference;
    for (int array = 0; array < 2 && difference.isEmpty(); ++array) {
        const Voxel *cells = array ? volume->lockNextCells() : volume->lockCells();
        const Voxel *original = array ? reference->lockNextCells() : reference->lockCells();
        for (unsigned i = 0; i < volume->getCellCount() && difference.isEmpty(); ++i) {
            // A copy, so that setting the expected material leaves the reference untouched.
            Voxel want = original[i];
            want.material = expected(i, original[i].material);
            // A difference ends both loops through their conditions instead of a return, so the
            // unlock calls below still run.
            difference = voxelDifference(cells[i], want);
            if (!difference.isEmpty())
                difference = QString("%1 cell %2: ").arg(array ? "next" : "current").arg(i) + difference;
        }
        if (array) {
            volume->unlockNextCells();
            reference->unlockNextCells();
        } else {
            volume->unlockCells();
            reference->unlockCells();
        }
    }
    return difference;
}

// The old count is read in the initialiser, before the body overwrites it.
PoolSize::PoolSize(int threads) : previous(QThreadPool::globalInstance()->maxThreadCount())
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

// Nested guards unwind in reverse: from 8 threads, guards for 3 and then 13 go back to 3 and then
// to 8.
PoolSize::~PoolSize()
{
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
}
