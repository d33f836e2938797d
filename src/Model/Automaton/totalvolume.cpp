/*
 * Makes, copies and frees the two voxel arrays of a cell volume and hands them out under their
 * locks. The create overloads lead into the column-filling one, which checks the count, asks the
 * memory budget, allocates, fills both arrays alike and then constructs the object; a refusal on
 * the way gives null. clone goes through similar steps with the materials of an existing volume.
 * Drawing is passed on to the painter, which reads sizes, cells and masks back from the volume it
 * belongs to.
 */
#include "Model/Automaton/totalvolume.h"

#include "Model/Automaton/silattice.h"
#include "Model/Geometry/quadface.h"
#include "Util/logcategories.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"


#include <cstring>
#include <new>
#include <utility>

namespace Model {
namespace Automaton {

uint64_t TotalVolume::cellCount(uint64_t sx, uint64_t sy, uint64_t sz)
{
    // Each factor is below 2^32, so the first product cannot overflow 64 bits;
    // guard the second.
    const uint64_t xy = sx * sy;
    // Saturates instead of wrapping, so callers comparing with MaxCellCount refuse the size. With
    // 2^31, 2^31 and 4, xy is 2^62, above UINT64_MAX / 4 = 2^62 - 1; the plain product would wrap
    // to 0.
    if (sz != 0 && xy > UINT64_MAX / sz)
        return UINT64_MAX;
    return xy * sz;
}

uint64_t TotalVolume::arraysBytes(uint64_t n)
{
    return Util::MemoryBudget::bytesFor(n, 2 * sizeof(Voxel));
}

// Measured (VmHWM) on a trench of 512 x 512 x 192 cells: arrays 2304 MB; the
// painter's face lists 88 MB; an undo record read back 4 bytes per cell plus
// 15 MB; a deposition's front marks 1 byte per cell plus about 15 MB of
// fronts. So, besides the arrays: 5 bytes per cell (front marks and one undo
// record's ids), two faces per cell of the bounding box's surface for the
// face lists and the fronts along it, and 256 MB for the program itself
// (Qt, the OpenGL driver, the console). A face-rich volume can need more
// faces: the painter then asks the budget itself.
uint64_t TotalVolume::admissionBytes(uint64_t sx, uint64_t sy, uint64_t sz)
{
    const uint64_t ProgramMargin = uint64_t(256) << 20;
    // Must come before cellCount, whose first product relies on factors below 2^32: 2^63 + 1 times
    // 2 would wrap to 2.
    if (sx > UINT32_MAX || sy > UINT32_MAX || sz > UINT32_MAX)
        return Util::MemoryBudget::Unknown;
    const uint64_t n = cellCount(sx, sy, sz);
    if (n == 0 || n > MaxCellCount)
        return Util::MemoryBudget::Unknown;
    // Every product of two sizes is at most n here: nothing below overflows.
    const uint64_t boxFaces = 2 * (sx * sy + sy * sz + sx * sz);
    // For 512 x 512 x 192 cells n is 50331648, so n * 5 comes to 240 MB; boxFaces is 917504, which
    // reserves room for 1835008 faces.
    return arraysBytes(n) + n * 5 + boxFaces * 2 * sizeof(Geometry::QuadFace) + ProgramMargin;
}

boost::shared_ptr<TotalVolume> TotalVolume::create(unsigned sx, unsigned sy, unsigned sz,
                                                   float csx, float csy, float csz,
                                                   Util::Vector3D pos,
                                                   const std::vector<int> &materialIds)
{
    return create(sx, sy, sz, csx, csy, csz, pos, materialIds.data(), materialIds.size());
}

boost::shared_ptr<TotalVolume> TotalVolume::create(unsigned sx, unsigned sy, unsigned sz,
                                                   float csx, float csy, float csz,
                                                   Util::Vector3D pos,
                                                   const int *ids, size_t idCount)
{
    const uint64_t n = cellCount(sx, sy, sz);
    if (n == 0 || n > MaxCellCount) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "refused cell count" << n;
        return boost::shared_ptr<TotalVolume>();
    }
    // Checked before a single id is read, since the filling below indexes ids up to n - 1 without
    // any test.
    if (idCount != n || !ids) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "materials list of" << idCount << "ids for" << n << "cells";
        return boost::shared_ptr<TotalVolume>();
    }
    return create(sx, sy, sz, csx, csy, csz, pos, [=](unsigned x, unsigned y, Voxel *column) {
        // Start of the column in index order: in a 4 x 3 x 2 volume, column (1, 2) starts at (1 *
        // 3 + 2) * 2 = 10.
        const int *source = ids + (size_t(x) * sy + y) * sz;
        for (unsigned z = 0; z < sz; ++z)
            column[z] = Voxel(source[z]);
    });
}

boost::shared_ptr<TotalVolume> TotalVolume::create(unsigned sx, unsigned sy, unsigned sz,
                                                   float csx, float csy, float csz,
                                                   Util::Vector3D pos,
                                                   const std::function<void(unsigned, unsigned, Voxel *)> &fillColumn)
{
    const uint64_t n = cellCount(sx, sy, sz);
    if (n == 0 || n > MaxCellCount) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "refused cell count" << n;
        return boost::shared_ptr<TotalVolume>();
    }
    if (!Util::MemoryBudget::fits(admissionBytes(sx, sy, sz))) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "not enough memory for" << n << "cells";
        return boost::shared_ptr<TotalVolume>();
    }
    // A failed allocation gives null rather than an exception, and the owning pointers free the
    // array that did succeed.
    std::unique_ptr<Voxel[]> cur(new (std::nothrow) Voxel[n]);
    std::unique_ptr<Voxel[]> next(new (std::nothrow) Voxel[n]);
    if (!cur || !next) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "cannot allocate" << n << "cells";
        return boost::shared_ptr<TotalVolume>();
    }
    Voxel *c = cur.get();
    Voxel *nx = next.get();
    // Filled in the steps' slabs, so that each slab's pages are first
    // touched by a pool thread rather than all by the caller.
    Util::SlabPartition::forEachSlab(int(sx), [&](int x0, int x1) {
        for (unsigned x = unsigned(x0); x < unsigned(x1); ++x)
            for (unsigned y = 0; y < sy; ++y) {
                const size_t start = (size_t(x) * sy + y) * sz;
                // Called from several threads at once, so fillColumn must tolerate that; the
                // columns themselves do not overlap.
                fillColumn(x, y, c + start);
                // Both generations start out equal, whatever fillColumn wrote.
                std::memcpy(static_cast<void *>(nx + start), c + start, sz * sizeof(Voxel));
            }
    });
    TotalVolume *volume = new (std::nothrow) TotalVolume(sx, sy, sz, csx, csy, csz, pos, c, nx);
    if (!volume)
        return boost::shared_ptr<TotalVolume>();
    // Ownership passes on only once the volume exists; released any earlier, the arrays would leak
    // if the object could not be allocated.
    cur.release();
    next.release();
    return boost::shared_ptr<TotalVolume>(volume);
}

// Takes over both arrays, which must come from new[]. The painter is the last member declared, so
// the sizes it reads from the volume in its own constructor are already set.
TotalVolume::TotalVolume(unsigned sx, unsigned sy, unsigned sz,
                         float csx, float csy, float csz,
                         Util::Vector3D pos, Voxel *cur, Voxel *next)
    : cells(cur), nextCells(next),
      sizeX(sx), sizeY(sy), sizeZ(sz),
      cellSizeX(csx), cellSizeY(csy), cellSizeZ(csz),
      position(pos),
      bottomMaskHeight(0), bottomMaskWidth(0), topMaskHeight(0), topMaskWidth(0),
      painter(*this)
{
}

TotalVolume::~TotalVolume()
{
    delete[] cells;
    delete[] nextCells;
}

int TotalVolume::getType()
{
    return CellVolumeType;
}

void TotalVolume::draw(bool renderObjects, bool renderEdges)
{
    painter.paint(renderObjects, renderEdges);
}

void TotalVolume::drawForSelection()
{
    painter.drawForSelection();
}

// The caller owns the returned pointer. The copy starts with empty masks, no lattice and an uncut
// painter, because the constructor sets those up afresh.
Object *TotalVolume::clone()
{
    const unsigned n = getCellCount();
    if (!Util::MemoryBudget::fits(admissionBytes(sizeX, sizeY, sizeZ))) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "not enough memory to copy" << n << "cells";
        return nullptr;
    }
    std::unique_ptr<Voxel[]> cur(new (std::nothrow) Voxel[n]);
    std::unique_ptr<Voxel[]> next(new (std::nothrow) Voxel[n]);
    if (!cur || !next)
        return nullptr;
    // Straight from the source's current array: only the materials travel.
    {
        // The next array is neither read nor locked; the copy's two arrays are both filled from
        // the current one.
        const ArrayLocks locks(*this, false);
        const Voxel *src = locks.cells();
        Voxel *c = cur.get();
        Voxel *nx = next.get();
        const size_t plane = size_t(sizeY) * sizeZ;
        Util::SlabPartition::forEachSlab(int(sizeX), [=](int x0, int x1) {
            // Whole x layers are contiguous, so a slab is one run of indices: with 12 cells per
            // layer, layers 2 to 4 are cells 24 to 59.
            for (size_t i = size_t(x0) * plane, end = size_t(x1) * plane; i < end; ++i) {
                const Voxel v(src[i].material);
                c[i] = v;
                nx[i] = v;
            }
        });
    }
    TotalVolume *copy = new (std::nothrow)
        TotalVolume(sizeX, sizeY, sizeZ, cellSizeX, cellSizeY, cellSizeZ, position, cur.get(), next.get());
    if (!copy)
        return nullptr;
    cur.release();
    next.release();
    return copy;
}

// The painter reads the position at each paint, so its faces need no rebuild after a move.
void TotalVolume::translate(Util::Vector3D offset)
{
    position.x += offset.x;
    position.y += offset.y;
    position.z += offset.z;
}

// The pointer is read after the lock is taken because swapCells may change it; it should not be
// used past unlockCells.
Voxel *TotalVolume::lockCells()
{
    cellsLock.lock();
    return cells;
}

void TotalVolume::unlockCells()
{
    cellsLock.unlock();
}

Voxel *TotalVolume::lockNextCells()
{
    nextCellsLock.lock();
    return nextCells;
}

void TotalVolume::unlockNextCells()
{
    nextCellsLock.unlock();
}

// Exchanges the pointers only, no cells are copied. The locks stay with the roles of current and
// next, and pointers fetched before the swap go on naming the same memory, now in the other role.
void TotalVolume::swapCells()
{
    std::swap(cells, nextCells);
}

void TotalVolume::storeMask(QBitArray &target, unsigned &targetWidth, unsigned &targetHeight,
                            const QBitArray &bits, unsigned width, unsigned height)
{
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty bit
    // vector.
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (count != uint64_t(bits.size())) {
        target = QBitArray();
        targetWidth = 0;
        targetHeight = 0;
        return;
    }
    target = bits;
    targetWidth = width;
    targetHeight = height;
}

void TotalVolume::setTopMask(const QBitArray &bits, unsigned width, unsigned height)
{
    storeMask(topMask, topMaskWidth, topMaskHeight, bits, width, height);
}

void TotalVolume::setBottomMask(const QBitArray &bits, unsigned width, unsigned height)
{
    storeMask(bottomMask, bottomMaskWidth, bottomMaskHeight, bits, width, height);
}

void TotalVolume::getTopMaskSize(unsigned &width, unsigned &height) const
{
    width = topMaskWidth;
    height = topMaskHeight;
}

void TotalVolume::getBottomMaskSize(unsigned &width, unsigned &height) const
{
    width = bottomMaskWidth;
    height = bottomMaskHeight;
}

// Keeps the mask's length and size and only unsets its bits, unlike the refusal in storeMask,
// which drops all three.
void TotalVolume::clearTopMask()
{
    topMask.fill(false);
}

void TotalVolume::clearBottomMask()
{
    bottomMask.fill(false);
}

// The lattice's build takes both array locks itself and they are not recursive, so the caller must
// hold neither.
bool TotalVolume::rebuildSiLattice()
{
    // The old lattice goes first, so the two are never held at once.
    siLattice.reset();
    boost::shared_ptr<SiLattice> lattice(new (std::nothrow) SiLattice(this));
    if (!lattice || !lattice->build()) {
        qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice not built";
        return false;
    }
    // Published only after a successful build, so getSiLattice gives either a complete lattice or
    // null.
    siLattice = lattice;
    qCDebug(Util::lcModel) << "Model/Automaton/totalvolume" << __LINE__ << Q_FUNC_INFO << "Done initializing";
    return true;
}

} // namespace Automaton
} // namespace Model
