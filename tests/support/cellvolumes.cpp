/*
 * Builds cell volumes for tests and reads them back as single voxels, counts or raw bytes. Cells
 * lie in one flat array in which z runs fastest, then y, then x; filling and lookup must agree on
 * that order. The readers use the cell pointers only between lock and unlock and return copies.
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
    // The cast makes the whole product size_t, so it is not cut to the width of unsigned.
    ids.reserve(size_t(sizeX) * sizeY * sizeZ);
    // The loop order sets each cell's place in ids and must match the index in voxelAt.
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y)
            for (unsigned z = 0; z < sizeZ; ++z)
                ids.push_back(material(int(x), int(y), int(z)));
    return TotalVolume::create(sizeX, sizeY, sizeZ, cellSizeX, cellSizeY, cellSizeZ, Util::Vector3D(), ids);
}

Voxel voxelAt(const VolumePtr &volume, int x, int y, int z)
{
    const Voxel *cells = volume->lockCells();
    // In a 2 by 3 by 4 volume, cell (1, 2, 3) is at (1 * 3 + 2) * 4 + 3 = 23, the last of 24. The
    // coordinates are not checked, so they must lie inside the volume.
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

// Copies field by field because padding bytes have no set value and could differ between equal
// voxels.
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
    // Only a reservation: append would still grow the array if the figure were too low.
    bytes.reserve(int(n) * 17 * 2);
    const Voxel *cells = volume->lockCells();
    const Voxel *next = volume->lockNextCells();
    for (unsigned i = 0; i < n; ++i)
        appendVoxel(bytes, cells[i]);
    // The next array follows the whole current one, so the result also tells which array holds
    // which cells.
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

// The old count is read in the initializer, before the body changes it. Nested guards must end in
// reverse order to bring back the first count.
PoolSize::PoolSize(int threads) : previous(QThreadPool::globalInstance()->maxThreadCount())
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

PoolSize::~PoolSize()
{
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
}
