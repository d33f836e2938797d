#ifndef TESTS_SUPPORT_CELLVOLUMES_H
#define TESTS_SUPPORT_CELLVOLUMES_H

#include "Model/Automaton/totalvolume.h"

#include <QByteArray>
#include <QString>

#include <functional>

typedef boost::shared_ptr<Model::Automaton::TotalVolume> VolumePtr;

// A volume whose cell (x, y, z) holds material(x, y, z).
VolumePtr makeCellVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                         const std::function<int(int, int, int)> &material,
                         float cellSizeX = 1.0f, float cellSizeY = 1.0f, float cellSizeZ = 1.0f);

// Material of one cell of the current array.
int materialAt(const VolumePtr &volume, int x, int y, int z);
// The current array's voxel of one cell.
Model::Automaton::Voxel voxelAt(const VolumePtr &volume, int x, int y, int z);
// Number of cells of the current array that hold the material.
int countMaterial(const VolumePtr &volume, int material);

// The bytes of material, flag and distance vector of every cell of both
// arrays (padding left out), for comparisons byte for byte.
QByteArray cellBytes(const VolumePtr &volume);
// The current materials only.
QByteArray materialBytes(const VolumePtr &volume);

// Both arrays of the volume against the same arrays of the reference, cell
// by cell: each material as expected(cell index, reference material), every
// other field as in the reference. Empty when all agree, else the first cell
// that does not.
QString cellsAgainst(const VolumePtr &volume, const VolumePtr &reference,
                     const std::function<int(unsigned, int)> &expected);

// Sets the global pool's thread count for the lifetime of the guard.
class PoolSize
{
public:
    explicit PoolSize(int threads);
    ~PoolSize();

private:
    int previous;
};

#endif
