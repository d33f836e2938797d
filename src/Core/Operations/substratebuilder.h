#ifndef CORE_OPERATIONS_SUBSTRATEBUILDER_H
#define CORE_OPERATIONS_SUBSTRATEBUILDER_H

#include "Model/Automaton/totalvolume.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Core {
namespace Operations {

// Describes a new cell volume with unit cells whose cells inside a box or a
// sphere hold one material, and builds it.
class SubstrateBuilder
{
public:
    // Sizes, corners, extents, centres and radius: in cells; position: the
    // world position of the volume.
    // A sphere of the given radius around the centre cell.
    SubstrateBuilder(int material, unsigned sizeX, unsigned sizeY, unsigned sizeZ, Util::Vector3D position,
                     int centreX, int centreY, int centreZ, int radius);
    // A box from the corner cell with the given extent, clipped to the volume.
    SubstrateBuilder(int material, unsigned sizeX, unsigned sizeY, unsigned sizeZ, Util::Vector3D position,
                     unsigned cornerX, unsigned cornerY, unsigned cornerZ,
                     unsigned boxSizeX, unsigned boxSizeY, unsigned boxSizeZ);

    // The cell count of the described volume, in 64 bits.
    uint64_t cellCount() const;
    // Whether the volume fits the cell limit (and is not empty).
    bool fitsLimit() const;
    // Bytes the build needs at once: the volume's two arrays.
    uint64_t memoryNeed() const;
    // Whether that need fits into the memory available.
    bool fitsMemory() const;

    // Fills materialIds in cell-index order with what build puts into the
    // volume; false (and nothing filled) when the volume does not fit the
    // limit or the list does not fit into memory.
    bool fillMaterials();
    // The new volume, or null when it does not fit the limit or the memory
    // available, or cannot be allocated.
    boost::shared_ptr<Model::Automaton::TotalVolume> build();

    // The filled ids (null before fillMaterials) and their count.
    const int *getMaterialIds() const { return materialIds.get(); }
    size_t getMaterialCount() const { return materialCount; }

private:
    // Hands set(z, id) the material of every cell of the column (x, y).
    template <class Set>
    void fillColumn(unsigned x, unsigned y, Set set) const;

    int material;
    unsigned sizeX, sizeY, sizeZ;
    unsigned boxSizeX, boxSizeY, boxSizeZ;
    unsigned cornerX, cornerY, cornerZ;
    int radius;
    int centreX, centreY, centreZ;
    bool sphere;
    float cellSizeX, cellSizeY, cellSizeZ;
    Util::Vector3D position;
    std::unique_ptr<int[]> materialIds;
    size_t materialCount;
};

} // namespace Operations
} // namespace Core

#endif
