#ifndef MODEL_AUTOMATON_TOTALVOLUME_H
#define MODEL_AUTOMATON_TOTALVOLUME_H

#include "Model/object.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Automaton/voxel.h"
#include "Util/vector3d.h"

#include <QBitArray>

#include <boost/interprocess/sync/spin/mutex.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {

class SiLattice;

// The cell volume: sizeX × sizeY × sizeZ voxels in two arrays of equal size
// (the current and the next generation), each guarded by its own spin lock.
// The cell (x, y, z) has index x·(sizeY·sizeZ) + y·sizeZ + z.
class TotalVolume : public Object
{
public:
    // Largest cell count a volume may have; indices are 32-bit and signed
    // ints elsewhere hold them.
    static const uint64_t MaxCellCount = 2147483647u;

    // The cell count computed in 64 bits.
    static uint64_t cellCount(uint64_t sizeX, uint64_t sizeY, uint64_t sizeZ);

    // Builds a volume whose cells take materialIds in index order. Gives null
    // when the count is 0 or exceeds MaxCellCount, when materialIds does not
    // hold exactly one id per cell, or when the arrays cannot be allocated.
    // Also null when admissionBytes does not fit into the memory available.
    static boost::shared_ptr<TotalVolume> create(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                                 float cellSizeX, float cellSizeY, float cellSizeZ,
                                                 Util::Vector3D position,
                                                 const std::vector<int> &materialIds);
    static boost::shared_ptr<TotalVolume> create(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                                 float cellSizeX, float cellSizeY, float cellSizeZ,
                                                 Util::Vector3D position,
                                                 const int *materialIds, size_t idCount);

    // Builds a volume whose cells fillColumn sets: it is called once for each
    // column (x, y) with the column's sizeZ cells of the current array, on pool
    // threads, one slab of x each. Null as above when the volume is refused.
    static boost::shared_ptr<TotalVolume> create(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                                 float cellSizeX, float cellSizeY, float cellSizeZ,
                                                 Util::Vector3D position,
                                                 const std::function<void(unsigned x, unsigned y, Voxel *column)> &fillColumn);

    // Bytes of the two voxel arrays of a volume of that many cells.
    static uint64_t arraysBytes(uint64_t cellCount);
    // What a volume of that size must find free to be admitted: its arrays
    // and a reserve for the work that follows. Every path that makes a new
    // volume asks this; Unknown when it does not fit 64 bits.
    static uint64_t admissionBytes(uint64_t sizeX, uint64_t sizeY, uint64_t sizeZ);

    // Holds the current array's lock, and then the next array's when both
    // are asked for, until it goes out of scope.
    class ArrayLocks
    {
    public:
        explicit ArrayLocks(TotalVolume &volume, bool both = true)
            : volume(volume), current(volume.lockCells()), next(both ? volume.lockNextCells() : nullptr)
        {
        }
        ~ArrayLocks()
        {
            if (next)
                volume.unlockNextCells();
            volume.unlockCells();
        }
        ArrayLocks(const ArrayLocks &) = delete;
        ArrayLocks &operator=(const ArrayLocks &) = delete;

        Voxel *cells() const { return current; }
        Voxel *nextCells() const { return next; }

    private:
        TotalVolume &volume;
        Voxel *current;
        Voxel *next;
    };

    ~TotalVolume() override;

    int getType() override;
    void draw(bool renderObjects, bool renderEdges) override;
    void drawForSelection() override;
    // A copy of the current materials, or null when its arrays do not fit
    // into the memory available or cannot be allocated.
    Object *clone() override;
    void translate(Util::Vector3D offset) override;

    unsigned getSizeX() const { return sizeX; }
    unsigned getSizeY() const { return sizeY; }
    unsigned getSizeZ() const { return sizeZ; }
    unsigned getCellCount() const { return sizeX * sizeY * sizeZ; }
    float getCellSizeX() const { return cellSizeX; }
    float getCellSizeY() const { return cellSizeY; }
    float getCellSizeZ() const { return cellSizeZ; }
    Util::Vector3D getPosition() const { return position; }

    // Not recursive: whoever needs both takes the current array's lock first.
    Voxel *lockCells();
    void unlockCells();
    Voxel *lockNextCells();
    void unlockNextCells();
    // The caller holds both locks.
    void swapCells();

    // A bit vector whose length is not width·height is stored as an empty mask.
    void setTopMask(const QBitArray &bits, unsigned width, unsigned height);
    void setBottomMask(const QBitArray &bits, unsigned width, unsigned height);
    QBitArray getTopMask() const { return topMask; }
    QBitArray getBottomMask() const { return bottomMask; }
    void getTopMaskSize(unsigned &width, unsigned &height) const;
    void getBottomMaskSize(unsigned &width, unsigned &height) const;
    void clearTopMask();
    void clearBottomMask();

    TotalVolumePainter &getPainter() { return painter; }
    boost::shared_ptr<SiLattice> getSiLattice() const { return siLattice; }
    // Replaces the lattice with one built over the current cells. False, with
    // no lattice left and every atom count 0, when the lattice is refused
    // (its grid out of range, or more memory than is available) or cannot
    // be allocated.
    bool rebuildSiLattice();

private:
    TotalVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                float cellSizeX, float cellSizeY, float cellSizeZ,
                Util::Vector3D position, Voxel *cells, Voxel *nextCells);

    static void storeMask(QBitArray &target, unsigned &targetWidth, unsigned &targetHeight,
                          const QBitArray &bits, unsigned width, unsigned height);

    Voxel *cells;
    Voxel *nextCells;
    boost::interprocess::ipcdetail::spin_mutex cellsLock;
    boost::interprocess::ipcdetail::spin_mutex nextCellsLock;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    Util::Vector3D position;
    QBitArray topMask;
    QBitArray bottomMask;
    unsigned bottomMaskHeight;
    unsigned bottomMaskWidth;
    unsigned topMaskHeight;
    unsigned topMaskWidth;
    boost::shared_ptr<SiLattice> siLattice;
    TotalVolumePainter painter;
};

} // namespace Automaton
} // namespace Model

#endif
