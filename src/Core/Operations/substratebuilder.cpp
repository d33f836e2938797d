/*
 * Describes a grid of cells that hold one material inside a sphere or a clipped box and 0
 * elsewhere, and produces it as a plain id list or as a finished volume. The constructors only
 * record the shape; the work starts with fillMaterials or build, neither of which needs the other.
 * Both check the cell limit first and then go through fillColumn, so the list and the volume agree
 * cell by cell. Only the setter handed to fillColumn differs: one stores ints in materialIds, the
 * other voxels in the volume's own memory.
 */
#include "Core/Operations/substratebuilder.h"

#include "Util/logcategories.h"
#include "Util/memorybudget.h"


#include <algorithm>
#include <new>

namespace Core {
namespace Operations {

// The centre is signed, so it may lie outside the volume. The box fields stay 0 because fillColumn
// does not read them for a sphere.
SubstrateBuilder::SubstrateBuilder(int material, unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                   Util::Vector3D position, int centreX, int centreY, int centreZ, int radius)
    : material(material), sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ),
      boxSizeX(0), boxSizeY(0), boxSizeZ(0), cornerX(0), cornerY(0), cornerZ(0),
      radius(radius), centreX(centreX), centreY(centreY), centreZ(centreZ), sphere(true),
      cellSizeX(1.0f), cellSizeY(1.0f), cellSizeZ(1.0f), position(position), materialCount(0)
{
}

SubstrateBuilder::SubstrateBuilder(int material, unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                   Util::Vector3D position, unsigned cornerX, unsigned cornerY, unsigned cornerZ,
                                   unsigned boxSizeX, unsigned boxSizeY, unsigned boxSizeZ)
    : material(material), sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ),
      boxSizeX(boxSizeX), boxSizeY(boxSizeY), boxSizeZ(boxSizeZ),
      cornerX(cornerX), cornerY(cornerY), cornerZ(cornerZ),
      radius(0), centreX(0), centreY(0), centreZ(0), sphere(false),
      cellSizeX(1.0f), cellSizeY(1.0f), cellSizeZ(1.0f), position(position), materialCount(0)
{
}

uint64_t SubstrateBuilder::cellCount() const
{
    return Model::Automaton::TotalVolume::cellCount(sizeX, sizeY, sizeZ);
}

bool SubstrateBuilder::fitsLimit() const
{
    const uint64_t n = cellCount();
    return n > 0 && n <= Model::Automaton::TotalVolume::MaxCellCount;
}

uint64_t SubstrateBuilder::memoryNeed() const
{
    return Model::Automaton::TotalVolume::admissionBytes(sizeX, sizeY, sizeZ);
}

bool SubstrateBuilder::fitsMemory() const
{
    return Util::MemoryBudget::fits(memoryNeed());
}

template <class Set>
void SubstrateBuilder::fillColumn(unsigned x, unsigned y, Set set) const
{
    if (sphere) {
        // Widened before squaring: a radius of 50000 gives 2500000000, which a 32-bit int cannot
        // hold.
        const int64_t r = radius;
        // Squared lengths are compared, and a cell exactly on the radius counts as inside. With
        // unit cells and radius 2, the offset (2, 0, 0) gives 4 and is filled, while (2, 1, 0)
        // gives 5 and gets 0.
        const float limit = float(r * r) * cellSizeZ * cellSizeZ;
        // The index becomes signed before the subtraction; unsigned, x = 1 with centre 3 would
        // wrap instead of giving -2.
        const float a = float(int64_t(x) - centreX) * cellSizeX;
        const float b = float(int64_t(y) - centreY) * cellSizeY;
        for (unsigned z = 0; z < sizeZ; ++z) {
            const float c = float(int64_t(z) - centreZ) * cellSizeZ;
            set(z, limit >= a * a + b * b + c * c ? material : 0);
        }
        return;
    }
    // The part of the box outside the volume is dropped; the ends are formed
    // in 64 bits so that a huge extent cannot wrap into an empty box.
    const uint64_t endX = std::min<uint64_t>(sizeX, uint64_t(cornerX) + boxSizeX);
    // With sizeY 10, cornerY 8 and boxSizeY 5 the end is 10, so rows 8 and 9 are filled. A corner
    // past the volume leaves the end below the corner, and no cell matches.
    const uint64_t endY = std::min<uint64_t>(sizeY, uint64_t(cornerY) + boxSizeY);
    const uint64_t endZ = std::min<uint64_t>(sizeZ, uint64_t(cornerZ) + boxSizeZ);
    // x and y are fixed for the column, so they are tested once. Cells outside the box are still
    // set, to 0, because the id list starts out uninitialised.
    const bool inColumn = x >= cornerX && x < endX && y >= cornerY && y < endY;
    for (unsigned z = 0; z < sizeZ; ++z)
        set(z, inColumn && z >= cornerZ && z < endZ ? material : 0);
}

bool SubstrateBuilder::fillMaterials()
{
    // The old list goes before any check, so a refusal leaves a null list with count 0, and its
    // memory is free again when the budget is asked.
    materialIds.reset();
    materialCount = 0;
    if (!fitsLimit()) {
        qCDebug(Util::lcModel) << "Core/Operations/substratebuilder" << __LINE__ << Q_FUNC_INFO
                               << "refused cell count" << cellCount();
        return false;
    }
    const size_t n = size_t(cellCount());
    if (!Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(n, sizeof(int)))) {
        qCDebug(Util::lcModel) << "Core/Operations/substratebuilder" << __LINE__ << Q_FUNC_INFO
                               << "not enough memory for the ids of" << n << "cells";
        return false;
    }
    // The nothrow form gives null on failure, which the next test turns into a plain false.
    materialIds.reset(new (std::nothrow) int[n]);
    if (!materialIds) {
        qCDebug(Util::lcModel) << "Core/Operations/substratebuilder" << __LINE__ << Q_FUNC_INFO
                               << "cannot allocate the ids of" << n << "cells";
        return false;
    }
    materialCount = n;
    int *ids = materialIds.get();
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            // z runs fastest. With sizeY 3 and sizeZ 4, the cell (1, 2, 3) has the index (1 * 3 +
            // 2) * 4 + 3 = 23. The cast on x keeps the whole product in size_t.
            int *column = ids + (size_t(x) * sizeY + y) * sizeZ;
            fillColumn(x, y, [column](unsigned z, int id) { column[z] = id; });
        }
    return true;
}

boost::shared_ptr<Model::Automaton::TotalVolume> SubstrateBuilder::build()
{
    if (!fitsLimit() || !fitsMemory()) {
        qCDebug(Util::lcModel) << "Core/Operations/substratebuilder" << __LINE__ << Q_FUNC_INFO
                               << "refused" << cellCount() << "cells needing" << memoryNeed() << "bytes";
        return boost::shared_ptr<Model::Automaton::TotalVolume>();
    }
    // Straight into the volume's arrays, on the pool: no id list between.
    return Model::Automaton::TotalVolume::create(
        sizeX, sizeY, sizeZ, cellSizeX, cellSizeY, cellSizeZ, position,
        [this](unsigned x, unsigned y, Model::Automaton::Voxel *column) {
            // fillColumn only reads the builder's fields, so pool threads can share it as long as
            // nobody changes the builder meanwhile.
            fillColumn(x, y, [column](unsigned z, int id) { column[z] = Model::Automaton::Voxel(id); });
        });
}

} // namespace Operations
} // namespace Core
