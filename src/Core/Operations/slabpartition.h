#ifndef CORE_OPERATIONS_SLABPARTITION_H
#define CORE_OPERATIONS_SLABPARTITION_H

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

namespace Core {
namespace Operations {

// The cut of a volume into slabs along x, one per pool thread, and the waves
// of slab tasks that run on it. With w = sizeX / T (unsigned division), slab i
// covers [i·w, (i + 1)·w) and the last slab runs to sizeX. When w is below
// minimumWidth the calling thread does everything as one slab [0, sizeX).
class SlabPartition
{
public:
    SlabPartition(int sizeX, unsigned threadCount, unsigned minimumWidth = 2);

    // Slabs of this partition: threadCount, or 1 on the calling thread.
    unsigned count() const { return slabCount; }
    bool isSingle() const { return single; }
    int x0(unsigned slab) const { return bounds[slab]; }
    int x1(unsigned slab) const { return bounds[slab + 1]; }

    // One wave: task(x0, x1, slab) for every slab. A single slab runs on the
    // calling thread; otherwise each slab is a concurrent run of the bound
    // member function on the global pool, and the futures are waited for in
    // slab order. A wait on a task that no pool thread has started yet runs it
    // on the waiting thread, so a caller that is itself a pool task cannot
    // starve the pool.
    template <class Algorithm, class Base>
    void runWave(Algorithm *algorithm, void (Base::*task)(int, int, unsigned))
    {
        if (single) {
            (algorithm->*task)(bounds[0], bounds[1], 0);
            return;
        }
        Base *object = algorithm;
        futures.clear();
        for (unsigned i = 0; i < slabCount; ++i)
            futures.push_back(QtConcurrent::run(QThreadPool::globalInstance(), object, task,
                                                bounds[i], bounds[i + 1], i));
        for (QFuture<void> &future : futures)
            future.waitForFinished();
        futures.clear();
    }

private:
    unsigned slabCount;
    bool single;
    std::vector<int> bounds;
    std::vector<QFuture<void>> futures;
};

} // namespace Operations
} // namespace Core

#endif
