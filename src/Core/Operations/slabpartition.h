#ifndef CORE_OPERATIONS_SLABPARTITION_H
#define CORE_OPERATIONS_SLABPARTITION_H

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

#if defined(__SANITIZE_THREAD__)
#define CORE_OPERATIONS_SLABPARTITION_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORE_OPERATIONS_SLABPARTITION_TSAN 1
#endif
#endif

#ifdef CORE_OPERATIONS_SLABPARTITION_TSAN
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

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
        announce(&bounds);
        for (unsigned i = 0; i < slabCount; ++i)
            futures.push_back(QtConcurrent::run(QThreadPool::globalInstance(), &SlabPartition::runSlab<Base>, this,
                                                object, task, i));
        for (unsigned i = 0; i < slabCount; ++i) {
            futures[i].waitForFinished();
            receive(&bounds[i]);
        }
        futures.clear();
    }

private:
    // One slab task: the member function bound to the algorithm.
    template <class Base>
    static void runSlab(SlabPartition *partition, Base *object, void (Base::*task)(int, int, unsigned),
                        unsigned slab)
    {
        receive(&partition->bounds);
        (object->*task)(partition->bounds[slab], partition->bounds[slab + 1], slab);
        announce(&partition->bounds[slab]);
    }

    // The pool hands tasks over, and futures report their end, inside the
    // Qt library, where ThreadSanitizer cannot see it; under the sanitizer
    // the wave says so itself. Otherwise these cost nothing.
    static void announce(void *token)
    {
#ifdef CORE_OPERATIONS_SLABPARTITION_TSAN
        __tsan_release(token);
#else
        (void)token;
#endif
    }
    static void receive(void *token)
    {
#ifdef CORE_OPERATIONS_SLABPARTITION_TSAN
        __tsan_acquire(token);
#else
        (void)token;
#endif
    }

    unsigned slabCount;
    bool single;
    std::vector<int> bounds;
    std::vector<QFuture<void>> futures;
};

} // namespace Operations
} // namespace Core

#endif
