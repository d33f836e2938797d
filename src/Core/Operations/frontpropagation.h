#ifndef CORE_OPERATIONS_FRONTPROPAGATION_H
#define CORE_OPERATIONS_FRONTPROPAGATION_H

#include "Core/Operations/iterationcount.h"
#include "Core/Operations/neighborhood.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Util/memorybudget.h"
#include "Util/mutexlocker.h"
#include "Util/slabpartition.h"

#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Core {
namespace Operations {

// Whether a run checks that a step marks every cell whose next voxel it
// writes in phase 1 (phase 2 copies back only the marked ones). Debug builds
// stop at an unmarked write; a test switches the check to Count and reads
// getUnmarkedWrites.
struct FrontPropagationChecks
{
    enum Mode { Off, Count, Stop };
#ifdef NDEBUG
    static inline Mode marks = Off;
#else
    static inline Mode marks = Stop;
#endif
};

// Slab-parallel front propagation over a cell volume, shared by the grid
// steps. A step derives from FrontPropagation<Step> and plugs in its rules as
// member functions (the engine calls them on the derived class):
//
//   bool initializeCell(int index, int x, int y, int z);
//       Sets the cell's flag and distance vector in both arrays through
//       setSource / setBlocked / setFree / setState (never its material: a
//       neighbouring slab may read it meanwhile) and tells whether the cell
//       is free, so that startsFront is asked about its neighbours.
//   bool startsFront(const Model::Automaton::Voxel &neighbour) const;
//       Whether this neighbour (one of the 26, current array) puts a free
//       cell into the first front.
//   bool queues(const Model::Automaton::Voxel &neighbour) const;
//       The queue test of addNeighbours on the current array.
//   void convert(const Model::Automaton::Voxel &cell, Model::Automaton::Voxel &next) const;
//       The material change of a reached cell (next array); flag and vector
//       are written by the engine.
//
// Optional rules, with the defaults given here:
//   bool evaluates(const Voxel &cell) const       flag is 0
//   float limitSquared(const Voxel &cell) const    thickness²
//   static const bool QueuesFaceNeighbours         false: addNeighbours walks the 26
//   void stepCell(int index, int x, int y, int z, int x0, int x1, unsigned slab,
//                 std::vector<int> &newFront)      one front cell in phase 1: the
//                                                  growth rule. A step without one
//                                                  (Moore layers) replaces it; it
//                                                  calls markReached for each cell
//                                                  whose next voxel it wrote and
//                                                  queues through addNeighbours or
//                                                  addToFront
//   void commitCell(int index)                     phase 2, for each cell marked
//                                                  reached: whole next voxel → current
//   void frontExchanged(unsigned slab)             after phase 2, the slab's new
//                                                  front in slabs[slab].front
//   void initializeSlab(int x0, int x1, unsigned slab)  the start pass over a slab;
//                                                  a replacement fills the front
//                                                  through addToFront
//   static const bool ExchangesAfterStart          false; true: an exchange wave
//                                                  follows the start pass, whose
//                                                  replacement then fills newFront
//                                                  and the hand-off lists (and
//                                                  clears them first)
//   static const bool HasFinalPass                 false; true: a last wave runs
//   void finishSlab(int x0, int x1, unsigned slab)  after the iterations, locks held
//   static const unsigned MinimumSlabWidth         2: narrower slabs run as one
//                                                  slab on the calling thread
//
// A run holds both array locks, builds the first fronts, then runs up to N
// iterations, each a compute wave and an exchange wave over the slabs, and
// stops early once every front is empty. A front holds each cell once (a
// mark per cell, written only by the slab that owns the cell) and is kept
// ascending. Only cells reached in phase 1 are copied back in phase 2: every
// other front cell holds the same voxel in both arrays, as every step leaves
// them. Per-slab lists keep their room from one iteration to the next.
template <class Step>
class FrontPropagation
{
public:
    typedef Model::Automaton::Voxel Voxel;

    static const bool QueuesFaceNeighbours = false;
    static const bool ExchangesAfterStart = false;
    static const bool HasFinalPass = false;
    static const unsigned MinimumSlabWidth = 2;

    // The whole algorithm. Refuses (false, no cell touched, no lock taken) a
    // volume whose cell sizes are not all finite and positive.
    bool run()
    {
        if (!IterationCount::validCellSizes(cellSizeX, cellSizeY, cellSizeZ))
            return false;
        return runIterations(
            IterationCount::forDistance(thickness, IterationCount::smallestCellSize(cellSizeX, cellSizeY, cellSizeZ)));
    }

    // The run with an iteration count of the step's own. It stops early after
    // an iteration that left every front empty: the rest could change nothing.
    bool runIterations(int iterations)
    {
        if (!IterationCount::validCellSizes(cellSizeX, cellSizeY, cellSizeZ))
            return false;
        // One byte per cell: whether the cell is in a front. Zeroed pages
        // straight from the allocator.
        const size_t cellCount = size_t(sizeX) * size_t(sizeY) * size_t(sizeZ);
        if (!Util::MemoryBudget::fits(cellCount))
            return false;
        queued.reset(static_cast<uint8_t *>(std::calloc(cellCount, 1)));
        if (!queued)
            return false;
        shortOfMemory = false;
        cells = volume->lockCells();
        nextCells = volume->lockNextCells();
        iterationsRun = 0;
        for (unsigned i = 0; i < threadCount; ++i) {
            slabs[i].reached = 0;
            slabs[i].unmarkedWrites = 0;
        }
        Util::SlabPartition partition(sizeX, threadCount, Step::MinimumSlabWidth);
        slabsInRun = partition.count();
        partition.runWave(self(), &FrontPropagation::initializeSlabTask);
        if (Step::ExchangesAfterStart)
            partition.runWave(self(), &FrontPropagation::exchangeSlab);
        for (int i = 0; i < iterations && !shortOfMemory && !frontsEmpty(); ++i) {
            if (partition.isSingle()) {
                iterateSlab(partition.x0(0), partition.x1(0), 0);
            } else {
                partition.runWave(self(), &FrontPropagation::computeSlab);
                partition.runWave(self(), &FrontPropagation::exchangeSlab);
            }
            ++iterationsRun;
        }
        if (Step::HasFinalPass && !shortOfMemory)
            partition.runWave(self(), &FrontPropagation::finishSlabTask);
        // A run cut short may leave next voxels its phase 2 never took
        // over: both arrays hold the current ones again.
        if (shortOfMemory)
            std::copy(cells, cells + cellCount, nextCells);
        volume->unlockCells();
        volume->unlockNextCells();
        cells = nullptr;
        nextCells = nullptr;
        queued.reset();
        return !shortOfMemory;
    }

    // Both phases of one iteration of one slab (the single-slab run).
    void iterateSlab(int x0, int x1, unsigned slab)
    {
        computeSlab(x0, x1, slab);
        exchangeSlab(x0, x1, slab);
    }

    // Phase 1: grow the slab's front into new vectors in the next array and
    // collect the next front and the cells found in the neighbouring slabs.
    void computeSlab(int x0, int x1, unsigned slab)
    {
        Slab &s = slabs[slab];
        Util::MutexLocker lock(&s.mutex);
        s.lower.clear();
        s.upper.clear();
        s.newFront.clear();
        s.reachedCells.clear();
        // The old front leaves; its cells may be queued again below.
        for (const int c : s.front)
            queued[c] = 0;
        if (FrontPropagationChecks::marks != FrontPropagationChecks::Off)
            s.snapshot.assign(nextCells + size_t(x0) * size_t(sizeY) * size_t(sizeZ),
                              nextCells + size_t(x1) * size_t(sizeY) * size_t(sizeZ));
        for (const int c : s.front) {
            int x, y, z;
            coordinates(c, x, y, z);
            self()->stepCell(c, x, y, z, x0, x1, slab, s.newFront);
        }
    }

    // Phase 2, after every slab finished phase 1: take over the cells the
    // neighbours found in this slab, each once, and bring the results of the
    // cells reached in phase 1 into the current array. Every other cell of the
    // old front holds the same voxel in both arrays already.
    void exchangeSlab(int x0, int, unsigned slab)
    {
        Slab &s = slabs[slab];
        if (FrontPropagationChecks::marks != FrontPropagationChecks::Off && !s.snapshot.empty())
            checkMarks(s, x0);
        if (slab > 0) {
            Slab &below = slabs[slab - 1];
            Util::MutexLocker lock(&below.mutex);
            takeOver(below.upper, s.newFront);
        }
        if (slab + 1 < slabsInRun) {
            Slab &above = slabs[slab + 1];
            Util::MutexLocker lock(&above.mutex);
            takeOver(above.lower, s.newFront);
        }
        std::sort(s.newFront.begin(), s.newFront.end());
        for (const int c : s.reachedCells)
            self()->commitCell(c);
        s.reached += s.reachedCells.size();
        s.front.swap(s.newFront);
        self()->frontExchanged(slab);
    }

    // Queues the neighbours of a reached cell that pass the step's test: into
    // the slab's lower or upper hand-off list when they lie in the slab below
    // or above, into newFront otherwise.
    void addNeighbours(int cell, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        int x, y, z;
        coordinates(cell, x, y, z);
        addNeighboursAt(cell, x, y, z, x0, x1, slab, newFront);
    }

    // The slab's start pass: clear its front, initialise every cell of
    // [x0, x1) in index order and put into the front every free cell that one
    // of its 26 neighbours (current array; slab bounds do not matter) starts.
    // The neighbours are counted through 3 × 3 sums per x plane, so each
    // material is read once per plane instead of 26 times per cell.
    void initializeSlab(int x0, int x1, unsigned slab)
    {
        std::vector<int> &front = slabs[slab].front;
        front.clear();
        const size_t planeSize = size_t(sizeY) * size_t(sizeZ);
        std::vector<uint8_t> rows(planeSize);
        // Starters and box sums of the planes x - 1, x and x + 1.
        std::vector<uint8_t> starters[3], sums[3];
        for (int k = 0; k < 3; ++k) {
            starters[k].resize(planeSize);
            sums[k].resize(planeSize);
        }
        planeSums(x0 - 1, starters[0], rows, sums[0]);
        planeSums(x0, starters[1], rows, sums[1]);
        for (int x = x0; x < x1; ++x) {
            planeSums(x + 1, starters[2], rows, sums[2]);
            const uint8_t *own = starters[1].data();
            int index = x * sizeY * sizeZ;
            for (size_t i = 0; i < planeSize; ++i, ++index) {
                const int y = int(i) / sizeZ;
                const int z = int(i) - y * sizeZ;
                if (!self()->initializeCell(index, x, y, z))
                    continue;
                // The cell itself is not one of its neighbours.
                if (sums[0][i] + sums[1][i] + sums[2][i] - own[i] > 0)
                    addToFront(front, index);
            }
            for (int k = 0; k < 2; ++k) {
                std::swap(sums[k], sums[k + 1]);
                std::swap(starters[k], starters[k + 1]);
            }
        }
    }

    // Default rules.
    bool evaluates(const Voxel &cell) const { return cell.flag == 0; }
    float limitSquared(const Voxel &) const { return thickness * thickness; }

    // The vector-distance growth rule: the shortest candidate u = neighbour's
    // vector + faceSteps[k] over the six faces, strictly shorter than the
    // cell's own vector and with |u|² within the limit; the first face wins a
    // tie. A reached cell gets the conversion, flag 0 and u in the next array.
    void stepCell(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        const Voxel &cell = cells[c];
        if (!self()->evaluates(cell))
            return;
        float ux = 0.0f, uy = 0.0f, uz = 0.0f;
        if (!grow(c, x, y, z, cell, ux, uy, uz))
            return;
        markReached(slab, c);
        Voxel &next = nextCells[c];
        self()->convert(cell, next);
        next.flag = 0;
        next.distanceX = ux;
        next.distanceY = uy;
        next.distanceZ = uz;
        addNeighboursAt(c, x, y, z, x0, x1, slab, newFront);
    }

    void commitCell(int c) { cells[c] = nextCells[c]; }
    void frontExchanged(unsigned) {}
    void finishSlab(int, int, unsigned) {}

    // The number of iterations the last run went through.
    int getIterationsRun() const { return iterationsRun; }
    // How often the last run's growth rule gave a cell a new vector.
    uint64_t getCellsReached() const
    {
        uint64_t sum = 0;
        for (unsigned i = 0; i < threadCount; ++i)
            sum += slabs[i].reached;
        return sum;
    }
    unsigned getThreadCount() const { return threadCount; }
    // Next voxels that phase 1 changed without marking them, when checked.
    uint64_t getUnmarkedWrites() const
    {
        uint64_t sum = 0;
        for (unsigned i = 0; i < threadCount; ++i)
            sum += slabs[i].unmarkedWrites;
        return sum;
    }

protected:
    // thickness: the distance limit d of the growth rule, a world length
    // (the unit of the cell sizes).
    FrontPropagation(Model::Automaton::TotalVolume *volume, float thickness)
        : volume(volume), thickness(thickness),
          threadCount(unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()))),
          slabs(new Slab[threadCount]),
          sizeX(int(volume->getSizeX())), sizeY(int(volume->getSizeY())), sizeZ(int(volume->getSizeZ())),
          cellSizeX(volume->getCellSizeX()), cellSizeY(volume->getCellSizeY()), cellSizeZ(volume->getCellSizeZ()),
          cells(nullptr), nextCells(nullptr), slabsInRun(1), iterationsRun(0), shortOfMemory(false)
    {
        for (int k = 0; k < Neighborhood::FaceCount; ++k) {
            faceOffsets[k] = offsetOf(Neighborhood::faces[k]);
            faceSteps[k][0] = float(Neighborhood::faces[k][0]) * cellSizeX;
            faceSteps[k][1] = float(Neighborhood::faces[k][1]) * cellSizeY;
            faceSteps[k][2] = float(Neighborhood::faces[k][2]) * cellSizeZ;
        }
        for (int k = 0; k < Neighborhood::MooreCount; ++k)
            mooreOffsets[k] = offsetOf(Neighborhood::moore[k]);
    }
    ~FrontPropagation() = default;

    // Start-pass writers: flag and vector in both arrays, material untouched.
    void setState(int index, uint8_t flag, float dx, float dy, float dz)
    {
        Voxel *arrays[2] = {&cells[index], &nextCells[index]};
        for (Voxel *v : arrays) {
            v->flag = flag;
            v->distanceX = dx;
            v->distanceY = dy;
            v->distanceZ = dz;
        }
    }
    void setSource(int index) { setState(index, 1, 0.0f, 0.0f, 0.0f); }
    void setBlocked(int index) { setState(index, 1, thickness, thickness, thickness); }
    void setFree(int index) { setState(index, 0, thickness, thickness, thickness); }

    bool inside(int x, int y, int z) const
    {
        return x >= 0 && x < sizeX && y >= 0 && y < sizeY && z >= 0 && z < sizeZ;
    }
    void coordinates(int index, int &x, int &y, int &z) const
    {
        const int columns = sizeY * sizeZ;
        x = index / columns;
        const int rest = index - x * columns;
        y = rest / sizeZ;
        z = rest - y * sizeZ;
    }

    // addNeighbours for a cell whose coordinates are known.
    void addNeighboursAt(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        Slab &s = slabs[slab];
        const bool all = interior(x, y, z);
        const int count = Step::QueuesFaceNeighbours ? Neighborhood::FaceCount : Neighborhood::MooreCount;
        const int(*table)[3] = Step::QueuesFaceNeighbours ? Neighborhood::faces : Neighborhood::moore;
        const int *offsets = Step::QueuesFaceNeighbours ? faceOffsets : mooreOffsets;
        if (all && x > x0 && x + 1 < x1) {
            // Every neighbour lies inside the volume and the slab.
            for (int k = 0; k < count; ++k) {
                const int n = c + offsets[k];
                if (self()->queues(cells[n]))
                    addToFront(newFront, n);
            }
            return;
        }
        for (int k = 0; k < count; ++k) {
            const int *d = table[k];
            const int nx = x + d[0];
            if (!all && !inside(nx, y + d[1], z + d[2]))
                continue;
            const int n = c + offsets[k];
            if (!self()->queues(cells[n]))
                continue;
            if (nx < x0)
                append(s.lower, n);
            else if (nx >= x1)
                append(s.upper, n);
            else
                addToFront(newFront, n);
        }
    }

    // Puts a cell of the slab's own range into a front unless it is in one
    // already. Only the owning slab writes a cell's mark.
    void addToFront(std::vector<int> &front, int index)
    {
        if (queued[index])
            return;
        queued[index] = 1;
        append(front, index);
    }

    // A cell whose next-array voxel phase 1 changed: phase 2 commits it.
    void markReached(unsigned slab, int index)
    {
        append(slabs[slab].reachedCells, index);
    }

    // A list grows only within the memory budget; a list that cannot grow
    // ends the run after the current wave (run gives false) rather than
    // throwing on a pool thread.
    void append(std::vector<int> &list, int value)
    {
        if (list.size() == list.capacity()) {
            const size_t room = std::max<size_t>(256, 2 * list.capacity());
            if (shortOfMemory || !Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(room, sizeof(int)))) {
                shortOfMemory = true;
                return;
            }
            try {
                list.reserve(room);
            } catch (const std::bad_alloc &) {
                shortOfMemory = true;
                return;
            }
        }
        list.push_back(value);
    }


    Model::Automaton::TotalVolume *volume;
    float thickness;
    unsigned threadCount;

    // Everything a slab task owns, on cache lines of its own so that the
    // list headers of neighbouring slabs never share a line.
    struct alignas(64) Slab
    {
        std::vector<int> front;
        std::vector<int> newFront;
        std::vector<int> lower;
        std::vector<int> upper;
        std::vector<int> reachedCells;
        QMutex mutex;
        uint64_t reached = 0;
        // The slab's next voxels before phase 1, when marks are checked.
        std::vector<Voxel> snapshot;
        uint64_t unmarkedWrites = 0;
    };
    std::unique_ptr<Slab[]> slabs;

    int sizeX, sizeY, sizeZ;
    float cellSizeX, cellSizeY, cellSizeZ;
    float faceSteps[Neighborhood::FaceCount][3];
    Voxel *cells;
    Voxel *nextCells;

private:
    FrontPropagation(const FrontPropagation &) = delete;
    FrontPropagation &operator=(const FrontPropagation &) = delete;

    Step *self() { return static_cast<Step *>(this); }
    const Step *self() const { return static_cast<const Step *>(this); }

    // Bound as a task: the step's own start pass, if it has one.
    // The start pass's plane buffers are the one allocation a list guard
    // does not cover.
    void initializeSlabTask(int x0, int x1, unsigned slab)
    {
        try {
            self()->initializeSlab(x0, x1, slab);
        } catch (const std::bad_alloc &) {
            shortOfMemory = true;
        }
    }
    void finishSlabTask(int x0, int x1, unsigned slab) { self()->finishSlab(x0, x1, slab); }

    int offsetOf(const int d[3]) const { return (d[0] * sizeY + d[1]) * sizeZ + d[2]; }

    void takeOver(const std::vector<int> &handOff, std::vector<int> &front)
    {
        for (const int c : handOff)
            addToFront(front, c);
    }

    bool frontsEmpty() const
    {
        for (unsigned i = 0; i < slabsInRun; ++i) {
            if (!slabs[i].front.empty())
                return false;
        }
        return true;
    }

    bool interior(int x, int y, int z) const
    {
        return x > 0 && x < sizeX - 1 && y > 0 && y < sizeY - 1 && z > 0 && z < sizeZ - 1;
    }

    // 1 where a cell of plane x starts the front of its neighbours; all 0 for
    // a plane outside the volume.
    void planeStarters(int x, std::vector<uint8_t> &starters) const
    {
        if (x < 0 || x >= sizeX) {
            std::fill(starters.begin(), starters.end(), uint8_t(0));
            return;
        }
        const Voxel *plane = cells + size_t(x) * starters.size();
        for (size_t i = 0; i < starters.size(); ++i)
            starters[i] = self()->startsFront(plane[i]) ? 1 : 0;
    }

    // Per cell of plane x, the number of starters among the 3 × 3 cells
    // around it in that plane (itself included).
    void planeSums(int x, std::vector<uint8_t> &starters, std::vector<uint8_t> &rows,
                   std::vector<uint8_t> &sums) const
    {
        planeStarters(x, starters);
        for (int y = 0; y < sizeY; ++y) {
            const uint8_t *r = &starters[size_t(y) * sizeZ];
            uint8_t *t = &rows[size_t(y) * sizeZ];
            for (int z = 0; z < sizeZ; ++z)
                t[z] = uint8_t(r[z] + (z > 0 ? r[z - 1] : 0) + (z + 1 < sizeZ ? r[z + 1] : 0));
        }
        for (int y = 0; y < sizeY; ++y) {
            const uint8_t *t = &rows[size_t(y) * sizeZ];
            const uint8_t *below = y > 0 ? t - sizeZ : nullptr;
            const uint8_t *above = y + 1 < sizeY ? t + sizeZ : nullptr;
            uint8_t *out = &sums[size_t(y) * sizeZ];
            for (int z = 0; z < sizeZ; ++z)
                out[z] = uint8_t(t[z] + (below ? below[z] : 0) + (above ? above[z] : 0));
        }
    }

    bool grow(int c, int x, int y, int z, const Voxel &cell, float &ux, float &uy, float &uz) const
    {
        float best = cell.distanceX * cell.distanceX + cell.distanceY * cell.distanceY
                     + cell.distanceZ * cell.distanceZ;
        const float limit = self()->limitSquared(cell);
        const bool all = interior(x, y, z);
        const bool faceInside[Neighborhood::FaceCount] = {z > 0, z < sizeZ - 1, y > 0,
                                                          y < sizeY - 1, x > 0, x < sizeX - 1};
        bool found = false;
        for (int k = 0; k < Neighborhood::FaceCount; ++k) {
            if (!all && !faceInside[k])
                continue;
            const Voxel &n = cells[c + faceOffsets[k]];
            const float a = n.distanceX + faceSteps[k][0];
            const float b = n.distanceY + faceSteps[k][1];
            const float d = n.distanceZ + faceSteps[k][2];
            const float p = a * a + b * b + d * d;
            if (p < best && p <= limit) {
                best = p;
                ux = a;
                uy = b;
                uz = d;
                found = true;
            }
        }
        return found;
    }

    static bool sameVoxel(const Voxel &a, const Voxel &b)
    {
        return a.material == b.material && a.flag == b.flag && a.distanceX == b.distanceX &&
               a.distanceY == b.distanceY && a.distanceZ == b.distanceZ && a.atomCount == b.atomCount;
    }

    void checkMarks(Slab &s, int x0)
    {
        std::vector<int> marked(s.reachedCells);
        std::sort(marked.begin(), marked.end());
        const size_t first = size_t(x0) * size_t(sizeY) * size_t(sizeZ);
        for (size_t i = 0; i < s.snapshot.size(); ++i) {
            if (!sameVoxel(s.snapshot[i], nextCells[first + i]) &&
                !std::binary_search(marked.begin(), marked.end(), int(first + i)))
                ++s.unmarkedWrites;
        }
        s.snapshot.clear();
        Q_ASSERT_X(FrontPropagationChecks::marks != FrontPropagationChecks::Stop || s.unmarkedWrites == 0,
                   "FrontPropagation", "a step wrote a next voxel it did not mark reached");
    }

    struct FreeDeleter
    {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeDeleter> queued;
    int faceOffsets[Neighborhood::FaceCount];
    int mooreOffsets[Neighborhood::MooreCount];
    unsigned slabsInRun;
    int iterationsRun;
    std::atomic<bool> shortOfMemory;
};

} // namespace Operations
} // namespace Core

#endif
