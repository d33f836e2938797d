#ifndef CORE_OPERATIONS_SIETCHING_SIWETETCHENGINE_H
#define CORE_OPERATIONS_SIETCHING_SIWETETCHENGINE_H

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/material.h"
#include "Util/logcategories.h"
#include "Util/slabpartition.h"
#include "Util/vector3d.h"

#include <QThreadPool>

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Core {
namespace Operations {

// What both atom-by-atom wet etches share that does not depend on the rule.
class SiWetEtchGeometry
{
public:
    // What the rule made of a surface atom in one step.
    enum Verdict {
        Keep,      // unchanged
        Wear,      // stays, but the step changed it
        Remove
    };

    // Steps of an etch: one per quarter of the unit-cell edge, rounded half
    // away from zero, computed in 64 bits; 0 for depths that are not positive.
    static int64_t stepCount(double etchDepth);
    // Bond vector of the sublattice (0: atoms 0, 1, 4, 5; 1: atoms 2, 3, 6, 7)
    // in a slot 0..3.
    static const Util::Vector3D &bondVector(int sublattice, unsigned slot);
    // Sublattice of an atom of a cell by its index there.
    static int sublatticeOf(int indexInCell) { return (indexInCell / 2) % 2; }
};

// The silicon wet etch over a volume's lattice, slab-parallel on the global
// pool: the atoms belong to threads by the x column of their voxel; each
// step judges the surface atoms of every thread (phase 1, one wave), then
// applies the removals and swaps the partners handed across slab borders
// (phase 2, a second wave). Rule supplies
//   Verdict judge(SiAtom *atom)    judged on the states at the start of a step
//   void revived(SiAtom *atom)     an atom made present again
// A step that neither removes nor wears an atom ends the run: every later
// step would find the same states and do the same nothing.
// and may keep per-atom data of its own in the atoms.
//
// Atoms removed by an earlier etch stay removed as long as their voxel is
// still the one they were removed from: only a silicon voxel that holds no
// counted atom (a voxel that turned silicon again since) gets its atoms
// back. Points are placed relative to the lattice's own position, so a
// volume moved after its lattice was built etches the same.
template <class Rule>
class SiWetEtchEngine : public SiWetEtchGeometry
{
public:
    typedef Model::Automaton::SiAtom SiAtom;
    typedef Model::Automaton::Voxel Voxel;

    static constexpr int32_t Silicon = Model::Materials::Material::SiliconId;

    // depth: a world length; the lattice's unit cell has edge 1.
    SiWetEtchEngine(Model::Automaton::TotalVolume *v, double depth)
        : volume(v), etchDepth(depth), nx(v->getSizeX()), ny(v->getSizeY()), nz(v->getSizeZ()),
          currentArray(nullptr), nextArray(nullptr), threadCount(poolThreads(v->getSizeX())),
          partition(int(v->getSizeX()), threadCount, 1), failed(false)
    {
        threadCount = partition.count();
        for (unsigned t = 0; t < threadCount; ++t)
            slabs.emplace_back(new (std::nothrow) Slab);
    }

    // The whole etch; false when the volume has no lattice or memory ran out
    // (the atoms and cells are then consistent, the etch only incomplete).
    bool runEtching()
    {
        qCDebug(Util::lcProcess) << "Core/Operations/siwetetchengine" << __LINE__ << Q_FUNC_INFO << "Running etching";
        lattice = volume->getSiLattice();
        if (!lattice)
            return false;
        for (const auto &slab : slabs)
            if (!slab)
                return false;
        for (auto &slab : slabs) {
            slab->buckets.resize(threadCount);
            slab->revivals.resize(threadCount);
        }
        origin = lattice->getPosition();
        cellSizeX = volume->getCellSizeX();
        cellSizeY = volume->getCellSizeY();
        cellSizeZ = volume->getCellSizeZ();

        currentArray = volume->lockCells();
        nextArray = volume->lockNextCells();

        // Unlinks the boundary atoms of an earlier run.
        lattice->getBoundaryAtoms().clear();
        partition.runWave(this, &SiWetEtchEngine::scanAtoms);
        bool revivals = false;
        for (const auto &slab : slabs) {
            strays = strays || slab->stray;
            for (const auto &bucket : slab->revivals)
                revivals = revivals || !bucket.empty();
        }
        if (revivals)
            partition.runWave(this, &SiWetEtchEngine::revive);
        if (revivals || strays)
            partition.runWave(this, &SiWetEtchEngine::scanSurface);
        partition.runWave(this, &SiWetEtchEngine::runPartialInitialization);

        const int64_t steps = stepCount(etchDepth);
        for (int64_t n = 0; n < steps && !failed && !allListsEmpty(); ++n) {
            partition.runWave(this, &SiWetEtchEngine::judgeStep);
            partition.runWave(this, &SiWetEtchEngine::runPartialEtchingStep);
            if (!anyChange())
                break;
        }

        auto &boundary = lattice->getBoundaryAtoms();
        boundary.clear();
        for (auto &slab : slabs) {
            cellsChanged = cellsChanged || slab->emptied;
            std::vector<SiAtom *>().swap(slab->surface);
            std::vector<SiAtom *>().swap(slab->lower);
            std::vector<SiAtom *>().swap(slab->upper);
            if (!failed) {
                try {
                    boundary.insert(boundary.end(), slab->created.begin(), slab->created.end());
                } catch (const std::bad_alloc &) {
                    failed = true;
                }
            }
            slab->created.clear();
        }

        volume->unlockCells();
        volume->unlockNextCells();
        return !failed;
    }

    // Position of the partner in the slot and the index of the cell that
    // holds it, -1 outside the volume (or for a slot of 4 or more).
    int neighborIndex(const SiAtom *atom, unsigned slot, Util::Vector3D &p) const
    {
        if (slot >= SiAtom::BondSlots)
            return -1;
        const Model::Automaton::SiCell *cell = atom->getCell();
        const int n = cell ? cell->indexOf(atom) : 0;
        p = atom->getPosition() + bondVector(sublatticeOf(n < 0 ? 0 : n), slot);
        return cellOf(p);
    }

    // The cell of a world point, placed as the lattice places its atoms; -1 outside.
    int cellOf(const Util::Vector3D &p) const
    {
        const float u = float((p.x - origin.x) / double(cellSizeX));
        const float v = float((p.y - origin.y) / double(cellSizeY));
        const float w = float((p.z - origin.z) / double(cellSizeZ));
        if (!(u >= 0.0f && u < float(nx) && v >= 0.0f && v < float(ny) && w >= 0.0f && w < float(nz)))
            return -1;
        return int((uint32_t(u) * ny + uint32_t(v)) * nz + uint32_t(w));
    }

    unsigned getThreadCount() const { return threadCount; }
    // A cell lost its silicon during the run.
    bool changedCells() const { return cellsChanged; }

protected:
    // Boundary treatment of a surface candidate of thread t: exposes it when a
    // partner is gone or would lie in an empty cell; a missing partner in
    // another material or outside the volume becomes a fixed boundary atom.
    void treatMissingNeighbors(SiAtom *atom, unsigned t)
    {
        Slab &slab = *slabs[t];
        bool exposed = false;
        for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
            SiAtom *q = atom->getBond(s);
            if (q) {
                const int32_t vq = q->getVoxelIndex();
                if (vq < 0) {
                    qCDebug(Util::lcProcess) << "Core/Operations/siwetetchengine" << __LINE__ << Q_FUNC_INFO
                                             << "This wasn't suppose to happen.";
                    continue;
                }
                const int32_t m = currentArray[vq].material;
                if (m == 0) {
                    q->setState(SiAtom::Removed);
                    exposed = true;
                } else if (m == Silicon) {
                    // Removed by an earlier etch from a cell that is still silicon.
                    if (q->getState() == SiAtom::Removed)
                        exposed = true;
                } else {
                    q->setState(SiAtom::Fixed);
                }
                continue;
            }
            Util::Vector3D p;
            const int index = neighborIndex(atom, s, p);
            if (index >= 0 && currentArray[index].material == 0) {
                exposed = true;
                continue;
            }
            if (index >= 0 && currentArray[index].material == Silicon)
                continue;
            boost::shared_ptr<SiAtom> boundary(new (std::nothrow) SiAtom(p, nullptr, true));
            if (!boundary) {
                failed = true;
                return;
            }
            SiAtom::link(atom, boundary.get(), s);
            slab.created.push_back(boundary);
        }
        if (exposed)
            slab.surface.push_back(atom);
    }

    // Last initialisation wave: the boundary treatment of the candidates the
    // scan gave thread t.
    void runPartialInitialization(int, int, unsigned t)
    {
        guarded([&]() {
            Slab &slab = *slabs[t];
            slab.surface.clear();
            for (auto &scanner : slabs) {
                for (SiAtom *atom : scanner->buckets[t])
                    treatMissingNeighbors(atom, t);
                std::vector<SiAtom *>().swap(scanner->buckets[t]);
            }
            sortUnique(slab.surface);
            logSurface(t, slab.surface.size());
        });
    }

    // Phase 2 of a step for thread t: the removals of phase 1 take effect, the
    // touched cells reach the current array, and the partners handed over by
    // the neighbouring slabs join this thread's surface.
    void runPartialEtchingStep(int, int, unsigned t)
    {
        guarded([&]() {
            Slab &slab = *slabs[t];
            for (SiAtom *atom : slab.removed)
                atom->setState(SiAtom::Removed);
            sortUnique(slab.touched);
            for (uint32_t v : slab.touched) {
                currentArray[v].atomCount = nextArray[v].atomCount;
                if (currentArray[v].material != nextArray[v].material)
                    slab.emptied = true;
                currentArray[v].material = nextArray[v].material;
            }
            if (t > 0) {
                Slab &left = *slabs[t - 1];
                std::lock_guard<std::mutex> lock(left.mutex);
                slab.kept.insert(slab.kept.end(), left.upper.begin(), left.upper.end());
            }
            if (t + 1 < threadCount) {
                Slab &right = *slabs[t + 1];
                std::lock_guard<std::mutex> lock(right.mutex);
                slab.kept.insert(slab.kept.end(), right.lower.begin(), right.lower.end());
            }
            sortUnique(slab.kept);
            slab.surface.swap(slab.kept);
            slab.kept.clear();
            logSurface(t, slab.surface.size());
        });
    }

    Model::Automaton::TotalVolume *volume;
    double etchDepth;
    unsigned nx;
    unsigned ny;
    unsigned nz;
    Voxel *currentArray;
    Voxel *nextArray;

private:
    struct alignas(64) Slab
    {
        std::vector<SiAtom *> surface;
        std::vector<SiAtom *> lower;
        std::vector<SiAtom *> upper;
        std::vector<SiAtom *> kept;
        std::vector<SiAtom *> removed;
        std::vector<uint32_t> touched;
        std::vector<boost::shared_ptr<SiAtom>> created;
        // Atoms this thread found while scanning, by owning thread.
        std::vector<std::vector<SiAtom *>> buckets;
        std::vector<std::vector<SiAtom *>> revivals;
        // A present atom lies in a voxel that is no longer silicon.
        bool stray = false;
        // The last step removed or wore an atom of this thread.
        bool changed = false;
        // A cell of this thread turned empty during the run.
        bool emptied = false;
        // Guards the hand-off lists.
        std::mutex mutex;
    };

    static unsigned poolThreads(unsigned sizeX)
    {
        const int count = QThreadPool::globalInstance()->maxThreadCount();
        const unsigned t = count > 0 ? unsigned(count) : 1u;
        return sizeX / t == 0 ? 1u : t;
    }

    Rule &rule() { return static_cast<Rule &>(*this); }

    // Allocation failures inside a task end the etch instead of the program.
    template <class F>
    void guarded(const F &f)
    {
        try {
            f();
        } catch (const std::bad_alloc &) {
            failed = true;
        }
    }

    template <class T>
    static void sortUnique(std::vector<T> &list)
    {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    static void logSurface(unsigned t, size_t size)
    {
        qCDebug(Util::lcProcess) << "Core/Operations/siwetetchengine" << __LINE__ << Q_FUNC_INFO
                                 << "Surface list size for thread " << t << ": " << size;
    }

    unsigned ownerOf(int32_t voxelIndex) const
    {
        const unsigned column = uint32_t(voxelIndex) / (ny * nz);
        for (unsigned t = 0; t + 1 < threadCount; ++t)
            if (column < unsigned(partition.x1(t)))
                return t;
        return threadCount - 1;
    }

    // The share of the lattice's cells that thread t scans.
    void cellShare(unsigned t, size_t &begin, size_t &end) const
    {
        const size_t count = lattice->getCells().size();
        begin = size_t(uint64_t(count) * t / threadCount);
        end = size_t(uint64_t(count) * (t + 1) / threadCount);
    }

    // f(atom, voxel index) for each atom of thread t's share of cells that
    // lies in a voxel of the volume.
    template <class F>
    void forEachAtomOfShare(unsigned t, F f)
    {
        size_t begin, end;
        cellShare(t, begin, end);
        const auto &cells = lattice->getCells();
        for (size_t c = begin; c < end; ++c) {
            SiAtom *atoms = cells[c]->getAtoms();
            for (int n = 0; n < Model::Automaton::SiCell::AtomCount; ++n) {
                SiAtom *atom = &atoms[n];
                const int32_t v = atom->getVoxelIndex();
                if (v >= 0)
                    f(atom, v);
            }
        }
    }

    // One pass over every atom: the atoms to revive (those of silicon voxels
    // that hold no counted atom: the voxel turned silicon since the lattice
    // was built or last etched), whether a present atom sits in a voxel that
    // is no longer silicon, and the surface candidates that hold when
    // neither happened.
    void scanAtoms(int, int, unsigned t)
    {
        guarded([&]() {
            Slab &slab = *slabs[t];
            forEachAtomOfShare(t, [&](SiAtom *atom, int32_t v) {
                const bool present = atom->getState() == SiAtom::Present;
                if (currentArray[v].material != Silicon) {
                    slab.stray = slab.stray || present;
                    return;
                }
                if (currentArray[v].atomCount <= 0)
                    slab.revivals[ownerOf(v)].push_back(atom);
                else if (present && atom->bondCount() < 4)
                    slab.buckets[ownerOf(v)].push_back(atom);
            });
        });
    }

    void revive(int, int, unsigned t)
    {
        guarded([&]() {
            for (auto &scanner : slabs)
                for (SiAtom *atom : scanner->revivals[t]) {
                    const int32_t v = atom->getVoxelIndex();
                    currentArray[v].atomCount = 0;
                    nextArray[v].atomCount = 0;
                }
            for (auto &scanner : slabs) {
                for (SiAtom *atom : scanner->revivals[t]) {
                    const int32_t v = atom->getVoxelIndex();
                    atom->setState(SiAtom::Present);
                    rule().revived(atom);
                    currentArray[v].atomCount += 1;
                    nextArray[v].atomCount = currentArray[v].atomCount;
                }
                std::vector<SiAtom *>().swap(scanner->revivals[t]);
            }
        });
    }

    // Present atoms of silicon voxels that may lie on the surface: a bond is
    // missing or gone, or a present partner sits in a cell that is no longer
    // silicon. Read before any treatment changes a state, so the outcome does
    // not depend on the threads. Needed only after revivals or strays.
    void scanSurface(int, int, unsigned t)
    {
        guarded([&]() {
            Slab &slab = *slabs[t];
            for (auto &bucket : slab.buckets)
                bucket.clear();
            forEachAtomOfShare(t, [&](SiAtom *atom, int32_t v) {
                if (atom->getState() != SiAtom::Present || currentArray[v].material != Silicon)
                    return;
                if (atom->bondCount() < 4 || (strays && hasStrayPartner(atom)))
                    slab.buckets[ownerOf(v)].push_back(atom);
            });
        });
    }

    bool hasStrayPartner(const SiAtom *atom) const
    {
        for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
            const SiAtom *q = atom->getBond(s);
            if (q && q->getState() == SiAtom::Present && q->getVoxelIndex() >= 0 &&
                currentArray[q->getVoxelIndex()].material != Silicon)
                return true;
        }
        return false;
    }

    // Phase 1 of a step for thread t: judge every surface atom by the states
    // at the start of the step, count removals down in the next array, and
    // route the partners of removed atoms to the thread of their column.
    void judgeStep(int x0, int x1, unsigned t)
    {
        guarded([&]() {
            Slab &slab = *slabs[t];
            std::lock_guard<std::mutex> lock(slab.mutex);
            slab.lower.clear();
            slab.upper.clear();
            slab.kept.clear();
            slab.removed.clear();
            slab.touched.clear();
            slab.changed = false;
            const uint32_t plane = ny * nz;
            for (SiAtom *atom : slab.surface) {
                if (atom->getState() != SiAtom::Present)
                    continue;
                const Verdict verdict = rule().judge(atom);
                if (verdict != Remove) {
                    slab.changed = slab.changed || verdict == Wear;
                    slab.kept.push_back(atom);
                    continue;
                }
                slab.changed = true;
                slab.removed.push_back(atom);
                const int32_t v = atom->getVoxelIndex();
                if (v >= 0) {
                    const int32_t c = nextArray[v].atomCount;
                    nextArray[v].atomCount = c - 1;
                    if (c <= 1)
                        nextArray[v].material = 0;
                    if (c < 1)
                        qCDebug(Util::lcProcess) << "Core/Operations/siwetetchengine" << __LINE__ << Q_FUNC_INFO
                                                 << "Negative atom count reached for index: " << v << " count is: "
                                                 << c - 1;
                    slab.touched.push_back(uint32_t(v));
                }
                for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
                    SiAtom *q = atom->getBond(s);
                    if (!q || q->getState() == SiAtom::Removed || q->getVoxelIndex() < 0)
                        continue;
                    const int column = int(uint32_t(q->getVoxelIndex()) / plane);
                    if (column < x0)
                        slab.lower.push_back(q);
                    else if (column >= x1)
                        slab.upper.push_back(q);
                    else
                        slab.kept.push_back(q);
                }
            }
        });
    }

    bool anyChange() const
    {
        for (const auto &slab : slabs)
            if (slab->changed)
                return true;
        return false;
    }

    bool allListsEmpty() const
    {
        for (const auto &slab : slabs)
            if (!slab->surface.empty())
                return false;
        return true;
    }

    unsigned threadCount;
    Util::SlabPartition partition;
    boost::shared_ptr<Model::Automaton::SiLattice> lattice;
    Util::Vector3D origin;
    float cellSizeX = 1.0f;
    float cellSizeY = 1.0f;
    float cellSizeZ = 1.0f;
    std::vector<std::unique_ptr<Slab>> slabs;
    std::atomic<bool> failed;
    bool cellsChanged = false;
    bool strays = false;
};

} // namespace Operations
} // namespace Core

#endif
