#include "Model/Automaton/silattice.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/material.h"
#include "Util/logcategories.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"

#include <QThreadPool>


#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

namespace Model {
namespace Automaton {

namespace {

const int32_t Silicon = Model::Materials::Material::SiliconId;
const int32_t Empty = 0;

// Coordinate of a world distance in cells: divided in double, kept as float.
// Values beyond the float range (and NaN) land outside every volume instead
// of being converted.
inline float toCells(double distance, float cellSize)
{
    const double t = distance / double(cellSize);
    if (t >= 0.0 && t < double(FLT_MAX))
        return float(t);
    if (t < 0.0 && t > -double(FLT_MAX))
        return float(t);
    return t >= 0.0 ? FLT_MAX : -1.0f;
}

// Also true for NaN, so a truncation after the test is always in range.
inline bool outside(float t, unsigned count)
{
    return !(t >= 0.0f && t < float(count));
}

// A grid count of ceil(extent) as an int, or false when the extent is not a
// positive finite number or its ceiling does not fit.
bool gridCount(double extent, int &count)
{
    if (!(extent > 0.0 && extent <= double(INT32_MAX)))
        return false;
    const double c = std::ceil(extent);
    if (c > double(INT32_MAX))
        return false;
    count = int(c);
    return true;
}

// t as an index of 0 to count - 1, clamped.
int clampedIndex(double t, int count)
{
    if (!(t > 0.0))
        return 0;
    if (t >= double(count - 1))
        return count - 1;
    return int(t);
}

// Every unit cell with an atom inside a box of a × b × c world units: the
// turned unit squares that meet the a × b rectangle lie in it widened by
// their diameter √2 on every side and do not overlap; along z at most c + 2
// layers reach it.
double cellsMeeting(double a, double b, double c)
{
    const double widen = 2.0 * std::sqrt(2.0);
    return (a + widen) * (b + widen) * (c + 2.0);
}

inline int32_t stateOf(int32_t material)
{
    if (material == Silicon)
        return SiAtom::Present;
    if (material == Empty)
        return SiAtom::Removed;
    return SiAtom::Fixed;
}

} // namespace

SiLattice::SiLattice(TotalVolume *v)
    : volume(v),
      sizeX(v->getSizeX()), sizeY(v->getSizeY()), sizeZ(v->getSizeZ()),
      position(v->getPosition()),
      cellCountA(0), cellCountB(0), cellCountC(0),
      currentArray(nullptr), nextArray(nullptr), gridInRange(false), lastBlock(nullptr)
{
    // The unit cell has edge 1 in world units, so the grid follows the
    // volume's world extent, not its cell counts.
    const double worldX = double(sizeX) * double(v->getCellSizeX());
    const double worldY = double(sizeY) * double(v->getCellSizeY());
    const double worldZ = double(sizeZ) * double(v->getCellSizeZ());
    int a = 0, c = 0;
    // Keys are 32-bit: the grid must not have more cells than keys.
    if (worldX > 0.0 && worldY > 0.0 && gridCount((worldX + worldY) / std::sqrt(2.0), a) && gridCount(worldZ, c)
        && double(a) * double(a) * double(c) <= double(UINT32_MAX) + 1.0) {
        cellCountA = a;
        cellCountB = a;
        cellCountC = c;
        gridInRange = true;
    }

    const double r = std::sqrt(2.0) / 2.0;
    const double s = std::sqrt(2.0);
    unitCellVectors[0] = Util::Vector3D(0.0, 0.0, 0.0);
    unitCellVectors[1] = Util::Vector3D(0.0, 0.0, 1.0);
    unitCellVectors[2] = Util::Vector3D(-r, r, 0.0);
    unitCellVectors[3] = Util::Vector3D(-r, r, 1.0);
    unitCellVectors[4] = Util::Vector3D(r, r, 0.0);
    unitCellVectors[5] = Util::Vector3D(r, r, 1.0);
    unitCellVectors[6] = Util::Vector3D(0.0, s, 0.0);
    unitCellVectors[7] = Util::Vector3D(0.0, s, 1.0);
}

SiLattice::~SiLattice()
{
    releaseCells();
}

namespace {

// A block of cells starts with the link to the block made before it, padded
// so that the cells that follow are aligned.
const size_t BlockHeader = (sizeof(void *) + alignof(SiCell) - 1) / alignof(SiCell) * alignof(SiCell);

// Runs the growth of a list; false when it found no room.
template <class Grow>
bool grows(Grow grow)
{
    try {
        grow();
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
    return true;
}

} // namespace

bool SiLattice::reserveCells(size_t count)
{
    // The list's type is part of the interface, so its growth cannot be
    // made nothrow; a failed reservation is taken as a failed build.
    return grows([&]() { cells.reserve(count); });
}

void SiLattice::releaseCells()
{
    // The lattice's atoms are linked only among themselves and to boundary
    // atoms (which have no cell); only the latter may outlive it and need
    // their back pointers cleared. This spares the partner-by-partner
    // unlinking of every atom's destructor.
    // With their bonds dropped the atoms' destructors have nothing left to
    // do, so the blocks are freed without running them (one pass over the
    // memory instead of two).
    for (SiCell *cell : cells)
        cell->dropBondsWithLattice();
    cells.clear();
    while (lastBlock) {
        void *previous = *static_cast<void **>(lastBlock);
        ::operator delete(lastBlock);
        lastBlock = previous;
    }
}

unsigned SiLattice::key(int i, int j, int k) const
{
    return unsigned(k) + (unsigned(j) + unsigned(i) * unsigned(cellCountB)) * unsigned(cellCountC);
}

unsigned SiLattice::neighborKey(int i, int j, int k, int direction) const
{
    int di = 0, dj = 0, dk = 0;
    switch (direction) {
    case SiCell::PlusJ: dj = 1; break;
    case SiCell::PlusI: di = 1; break;
    case SiCell::PlusK: dk = 1; break;
    case SiCell::PlusIJ: di = 1; dj = 1; break;
    case SiCell::PlusIK: di = 1; dk = 1; break;
    case SiCell::PlusJK: dj = 1; dk = 1; break;
    default: return 0;
    }
    if ((di && i + 1 >= cellCountA) || (dj && j + 1 >= cellCountB) || (dk && k + 1 >= cellCountC))
        return 0;
    return key(i + di, j + dj, k + dk);
}

std::vector<Util::Vector3D> SiLattice::getUnitCellVectors() const
{
    return std::vector<Util::Vector3D>(unitCellVectors, unitCellVectors + 8);
}

SiCell *SiLattice::findCell(unsigned k) const
{
    const auto it = std::lower_bound(cells.begin(), cells.end(), k,
                                     [](const SiCell *c, unsigned value) { return c->getKey() < value; });
    if (it == cells.end() || (*it)->getKey() != k)
        return nullptr;
    return *it;
}

void SiLattice::countAtom(uint32_t index)
{
    const int32_t count = currentArray[index].atomCount + 1;
    currentArray[index].atomCount = count;
    nextArray[index].atomCount = count;
}

bool SiLattice::placeAtom(float u, float v, float w, int32_t &voxelIndex, int32_t &state)
{
    if (outside(u, sizeX) || outside(v, sizeY) || outside(w, sizeZ)) {
        state = SiAtom::Fixed;
        return false;
    }
    const uint32_t index = (uint32_t(u) * sizeY + uint32_t(v)) * sizeZ + uint32_t(w);
    const int32_t material = currentArray[index].material;
    state = stateOf(material);
    voxelIndex = int32_t(index);
    if (material != Silicon)
        return false;
    countAtom(index);
    return true;
}

bool SiLattice::placeCellAtoms(SiCell *cell)
{
    const TotalVolume::ArrayLocks locks(*volume);
    currentArray = locks.cells();
    nextArray = locks.nextCells();
    const Util::Vector3D origin = volume->getPosition();
    const float csx = volume->getCellSizeX();
    const float csy = volume->getCellSizeY();
    const float csz = volume->getCellSizeZ();
    bool silicon = false;
    for (int n = 0; n < SiCell::AtomCount; ++n) {
        SiAtom &a = cell->getAtoms()[n];
        const Util::Vector3D p = a.getPosition();
        int32_t voxelIndex = a.getVoxelIndex();
        int32_t state = a.getState();
        if (placeAtom(toCells(p.x - origin.x, csx), toCells(p.y - origin.y, csy),
                      toCells(p.z - origin.z, csz), voxelIndex, state))
            silicon = true;
        a.setVoxelIndex(voxelIndex);
        a.setState(state);
    }
    currentArray = nullptr;
    nextArray = nullptr;
    return silicon;
}

SiLattice::Estimate SiLattice::estimate(const Voxel *current) const
{
    double box[6];
    return estimate(current, box);
}

SiLattice::Estimate SiLattice::estimate(const Voxel *current, double siliconBox[6]) const
{
    Estimate e;
    e.siliconCells = 0;
    e.unitCells = 0;
    e.atoms = 0;
    e.bytes = Util::MemoryBudget::Unknown;
    if (!gridInRange)
        return e;
    unsigned lowX = sizeX, lowY = sizeY, lowZ = sizeZ, highX = 0, highY = 0, highZ = 0;
    size_t index = 0;
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y)
            for (unsigned z = 0; z < sizeZ; ++z, ++index) {
                if (current[index].material != Silicon)
                    continue;
                ++e.siliconCells;
                lowX = std::min(lowX, x);
                highX = std::max(highX, x);
                lowY = std::min(lowY, y);
                highY = std::max(highY, y);
                lowZ = std::min(lowZ, z);
                highZ = std::max(highZ, z);
            }
    const double csx = volume->getCellSizeX();
    const double csy = volume->getCellSizeY();
    const double csz = volume->getCellSizeZ();
    double kept = 0.0;
    if (e.siliconCells > 0) {
        // At most the whole grid, the cells around the silicon's bounding
        // box, or those around each silicon cell, whichever is least.
        const double grid = double(cellCountA) * double(cellCountB) * double(cellCountC);
        const double box = cellsMeeting(double(highX - lowX + 1) * csx, double(highY - lowY + 1) * csy,
                                        double(highZ - lowZ + 1) * csz);
        const double each = double(e.siliconCells) * cellsMeeting(csx, csy, csz);
        kept = std::min(grid, std::min(box, each));
        const Util::Vector3D origin = volume->getPosition();
        siliconBox[0] = origin.x + double(lowX) * csx;
        siliconBox[1] = origin.x + double(highX + 1) * csx;
        siliconBox[2] = origin.y + double(lowY) * csy;
        siliconBox[3] = origin.y + double(highY + 1) * csy;
        siliconBox[4] = origin.z + double(lowZ) * csz;
        siliconBox[5] = origin.z + double(highZ + 1) * csz;
    }
    // The grid is at most 2^32 cells, so these stay far inside 64 bits.
    e.unitCells = uint64_t(std::ceil(kept));
    e.atoms = e.unitCells * uint64_t(SiCell::AtomCount);
    // The cells in their blocks and in the list, and the two layer indexes
    // of each slab's linking; nothing at all without silicon.
    const uint64_t slabs = uint64_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const uint64_t slabBytes =
        e.unitCells ? 2 * slabs * uint64_t(cellCountB) * uint64_t(cellCountC) * sizeof(SiCell *) : 0;
    e.bytes = e.unitCells * (sizeof(SiCell) + sizeof(SiCell *)) + slabBytes;
    return e;
}

bool SiLattice::build()
{
    releaseCells();
    boundaryAtoms.clear();

    const Util::Vector3D origin = volume->getPosition();
    // Both x and y shift by half the x extent: the turned square of side
    // cellCountA then covers the volume's x-y rectangle.
    const double halfX = double(sizeX) * double(volume->getCellSizeX()) * 0.5;
    offset = Util::Vector3D(origin.x + halfX, origin.y - halfX, origin.z);

    const TotalVolume::ArrayLocks locks(*volume);
    currentArray = locks.cells();
    nextArray = locks.nextCells();
    const size_t voxelCount = size_t(sizeX) * sizeY * sizeZ;
    for (size_t n = 0; n < voxelCount; ++n) {
        currentArray[n].atomCount = 0;
        nextArray[n].atomCount = 0;
    }

    const bool built = buildLocked();
    if (!built) {
        releaseCells();
        CellList().swap(cells);
        for (size_t n = 0; n < voxelCount; ++n) {
            currentArray[n].atomCount = 0;
            nextArray[n].atomCount = 0;
        }
    }
    currentArray = nullptr;
    nextArray = nullptr;
    return built;
}

bool SiLattice::buildLocked()
{
    if (!gridInRange) {
        qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice grid out of range for cell sizes" << volume->getCellSizeX()
                               << volume->getCellSizeY() << volume->getCellSizeZ();
        return false;
    }
    double box[6];
    const Estimate need = estimate(currentArray, box);
    if (!Util::MemoryBudget::fits(need.bytes)) {
        qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice refused: about" << need.atoms << "atoms need" << need.bytes
                               << "bytes, available" << Util::MemoryBudget::available();
        return false;
    }
    if (need.unitCells == 0)
        return true;

    const int A = cellCountA;
    const int B = cellCountB;
    const int C = cellCountC;

    // Only grid cells near the silicon can be kept, so the walk covers the
    // silicon's box in lattice coordinates (turned back by 45 degrees),
    // widened by a cell for the atoms' place in their cell.
    double lowI = 1e300, highI = -1e300, lowJ = 1e300, highJ = -1e300;
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 2; cy < 4; ++cy) {
            const double dx = box[cx] - offset.x;
            const double dy = box[cy] - offset.y;
            const double li = (dx + dy) / std::sqrt(2.0);
            const double lj = (dy - dx) / std::sqrt(2.0);
            lowI = std::min(lowI, li);
            highI = std::max(highI, li);
            lowJ = std::min(lowJ, lj);
            highJ = std::max(highJ, lj);
        }
    const int i0 = clampedIndex(std::floor(lowI - 1.0), A);
    const int i1 = clampedIndex(std::ceil(highI + 1.0), A);
    const int j0 = clampedIndex(std::floor(lowJ - 1.0), B);
    const int j1 = clampedIndex(std::ceil(highJ + 1.0), B);
    const int k0 = clampedIndex(std::floor(box[4] - offset.z - 1.0), C);
    const int k1 = clampedIndex(std::ceil(box[5] - offset.z + 1.0), C);

    // The i range is cut into slabs built on the pool: each slab makes its
    // cells in key order into its own blocks and links them among
    // themselves; the links across slab faces and the list follow in slab
    // order, so the lattice does not depend on the thread count.
    const int width = i1 - i0 + 1;
    const unsigned threads = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const Util::SlabPartition partition(width, threads);
    std::vector<SlabCells> parts;
    if (!reserveParts(parts, partition.count())) {
        qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice not allocated:" << need.bytes << "bytes";
        return false;
    }
    for (unsigned s = 0; s < partition.count(); ++s) {
        parts[s].x0 = i0 + partition.x0(s);
        parts[s].x1 = i0 + partition.x1(s);
    }
    // forEachSlab cuts the range as the partition above does.
    Util::SlabPartition::forEachSlab(width, [&](int x0, int) {
        for (SlabCells &p : parts)
            if (p.x0 == i0 + x0)
                buildSlab(p, j0, j1, k0, k1);
    });
    // The blocks join the lattice's storage before anything can fail, so
    // that a failed build frees them.
    bool failed = false;
    size_t total = 0;
    for (SlabCells &p : parts) {
        for (char *block : p.blocks) {
            *reinterpret_cast<void **>(block) = lastBlock;
            lastBlock = block;
        }
        failed = failed || p.failed;
        total += p.count;
    }
    if (failed) {
        qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice not allocated:" << need.bytes << "bytes";
        return false;
    }
    // Each slab's first layer to the last layer of the slab below it; the
    // layer indexes go before the list is made.
    const unsigned layer = unsigned(B) * unsigned(C);
    const size_t K = size_t(k1 - k0 + 1);
    for (size_t s = 1; s < parts.size(); ++s) {
        SlabCells &p = parts[s];
        SiCell **lowerSlab = parts[s - 1].slab;
        bool firstLayer = true;
        for (size_t b = 0; firstLayer && b < p.blocks.size(); ++b) {
            SiCell *c = reinterpret_cast<SiCell *>(p.blocks[b] + BlockHeader);
            for (size_t n = 0; n < p.used[b]; ++n) {
                SiCell *cell = c + n;
                const unsigned key = cell->getKey();
                if (int(key / layer) != p.x0) {
                    firstLayer = false;
                    break;
                }
                const int j = int(key % layer / unsigned(C));
                const int k = int(key % unsigned(C));
                const size_t here = size_t(j - j0) * K + size_t(k - k0);
                if (lowerSlab[here])
                    lowerSlab[here]->linkNeighbor(cell, SiCell::PlusI);
                if (j > j0 && lowerSlab[here - K])
                    lowerSlab[here - K]->linkNeighbor(cell, SiCell::PlusIJ);
                if (k > k0 && lowerSlab[here - 1])
                    lowerSlab[here - 1]->linkNeighbor(cell, SiCell::PlusIK);
            }
        }
    }
    for (SlabCells &p : parts) {
        p.lowerStore.reset();
        p.slabStore.reset();
        p.slab = nullptr;
    }

    if (total > need.unitCells || !reserveCells(total)) {
        qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                               << "Silicon lattice not allocated:" << need.bytes << "bytes";
        return false;
    }
    for (const SlabCells &p : parts)
        for (size_t b = 0; b < p.blocks.size(); ++b) {
            SiCell *c = reinterpret_cast<SiCell *>(p.blocks[b] + BlockHeader);
            for (size_t n = 0; n < p.used[b]; ++n)
                cells.push_back(c + n);
        }
    return true;
}

bool SiLattice::reserveParts(std::vector<SlabCells> &parts, unsigned count)
{
    return grows([&]() { parts.resize(count); });
}

SiCell *SiLattice::newSlabCell(SlabCells &part, unsigned k, double ox, double oy, double oz)
{
    if (part.blocks.empty() || part.used.back() == part.capacity) {
        // Small blocks keep the unused end of each slab's last block small.
        const size_t count = 64;
        char *block = static_cast<char *>(::operator new(BlockHeader + count * sizeof(SiCell), std::nothrow));
        if (!block)
            return nullptr;
        try {
            part.blocks.push_back(block);
        } catch (const std::bad_alloc &) {
            ::operator delete(block);
            return nullptr;
        }
        try {
            part.used.push_back(0);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        part.capacity = count;
    }
    SiCell *cell = reinterpret_cast<SiCell *>(part.blocks.back() + BlockHeader) + part.used.back();
    new (cell) SiCell(k, ox, oy, oz);
    ++part.used.back();
    ++part.count;
    return cell;
}

void SiLattice::buildSlab(SlabCells &part, int j0, int j1, int k0, int k1)
{
    const Util::Vector3D origin = volume->getPosition();
    const float csx = volume->getCellSizeX();
    const float csy = volume->getCellSizeY();
    const float csz = volume->getCellSizeZ();
    const SiCell::Rotation turn(0.0, 0.0, 45.0);

    // Kept cells of the layers i - 1 and i of this slab over the walk's j
    // and k ranges, indexed by (j - j0)·K + k - k0: a cell links to its
    // lower neighbours as soon as it is made, in key order. The first
    // layer's lower neighbours belong to the slab below.
    const size_t K = size_t(k1 - k0 + 1);
    const size_t slabSize = size_t(j1 - j0 + 1) * K;
    part.lowerStore.reset(new (std::nothrow) SiCell *[slabSize]());
    part.slabStore.reset(new (std::nothrow) SiCell *[slabSize]());
    if (!part.lowerStore || !part.slabStore) {
        part.failed = true;
        return;
    }
    SiCell **lowerSlab = part.lowerStore.get();
    SiCell **slab = part.slabStore.get();

    for (int i = part.x0; i < part.x1; ++i) {
        std::swap(lowerSlab, slab);
        std::fill(slab, slab + slabSize, nullptr);
        const bool below = i > part.x0;
        for (int j = j0; j <= j1; ++j) {
            // The turn is about z, so an atom's x and y, and whether it lies
            // over the volume's rectangle, are the same for the whole column.
            double ax[SiCell::AtomCount];
            double ay[SiCell::AtomCount];
            uint32_t columnIndex[SiCell::AtomCount];
            bool over[SiCell::AtomCount];
            bool anyOver = false;
            for (int n = 0; n < SiCell::AtomCount; ++n) {
                double x = double(i) + SiCell::Basis[n][0];
                double y = double(j) + SiCell::Basis[n][1];
                double z = 0.0;
                turn.apply(x, y, z);
                ax[n] = x + offset.x;
                ay[n] = y + offset.y;
                const float u = toCells(ax[n] - origin.x, csx);
                const float v = toCells(ay[n] - origin.y, csy);
                over[n] = !outside(u, sizeX) && !outside(v, sizeY);
                if (over[n]) {
                    columnIndex[n] = uint32_t(u) * sizeY + uint32_t(v);
                    anyOver = true;
                }
            }
            if (!anyOver)
                continue;

            for (int k = k0; k <= k1; ++k) {
                int32_t voxelIndex[SiCell::AtomCount];
                int32_t state[SiCell::AtomCount];
                double az[SiCell::AtomCount];
                bool kept = false;
                for (int n = 0; n < SiCell::AtomCount; ++n) {
                    az[n] = (double(k) + SiCell::Basis[n][2]) + offset.z;
                    voxelIndex[n] = -1;
                    state[n] = SiAtom::Fixed;
                    if (!over[n])
                        continue;
                    const float w = toCells(az[n] - origin.z, csz);
                    if (outside(w, sizeZ))
                        continue;
                    const uint32_t index = columnIndex[n] * sizeZ + uint32_t(w);
                    const int32_t material = currentArray[index].material;
                    state[n] = stateOf(material);
                    voxelIndex[n] = int32_t(index);
                    if (material == Silicon)
                        kept = true;
                }
                if (!kept)
                    continue;

                SiCell *cell = newSlabCell(part, key(i, j, k), ax[0], ay[0], az[0]);
                if (!cell) {
                    qCDebug(Util::lcModel) << "Model/Automaton/silattice" << __LINE__ << Q_FUNC_INFO
                                           << "Silicon lattice not allocated after" << part.count << "cells of a slab";
                    part.failed = true;
                    part.slab = slab;
                    return;
                }
                for (int n = 0; n < SiCell::AtomCount; ++n) {
                    cell->placeAtom(n, ax[n], ay[n], az[n], voxelIndex[n], state[n]);
                    // Atoms of neighbouring slabs can share a voxel.
                    if (state[n] == SiAtom::Present)
                        countAtomShared(uint32_t(voxelIndex[n]));
                }
                cell->linkInner();

                const size_t here = size_t(j - j0) * K + size_t(k - k0);
                slab[here] = cell;
                if (j > j0 && slab[here - K])
                    slab[here - K]->linkNeighbor(cell, SiCell::PlusJ);
                if (below && lowerSlab[here])
                    lowerSlab[here]->linkNeighbor(cell, SiCell::PlusI);
                if (k > k0 && slab[here - 1])
                    slab[here - 1]->linkNeighbor(cell, SiCell::PlusK);
                if (below && j > j0 && lowerSlab[here - K])
                    lowerSlab[here - K]->linkNeighbor(cell, SiCell::PlusIJ);
                if (below && k > k0 && lowerSlab[here - 1])
                    lowerSlab[here - 1]->linkNeighbor(cell, SiCell::PlusIK);
                if (j > j0 && k > k0 && slab[here - K - 1])
                    slab[here - K - 1]->linkNeighbor(cell, SiCell::PlusJK);
            }
        }
    }
    // The last layer, for the links of the slab above.
    part.slab = slab;
    if (slab == part.slabStore.get())
        part.lowerStore.reset();
    else
        part.slabStore.reset();
}

void SiLattice::countAtomShared(uint32_t index)
{
    __atomic_add_fetch(&currentArray[index].atomCount, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&nextArray[index].atomCount, 1, __ATOMIC_RELAXED);
}

} // namespace Automaton
} // namespace Model
