#ifndef UTIL_SLABPARTITION_H
#define UTIL_SLABPARTITION_H

#include <QRunnable>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Util {

// The cut of a volume into slabs along x, one per pool thread, and the waves
// of slab tasks that run on it. With w = sizeX / T (unsigned division), slab i
// covers [i·w, (i + 1)·w) and the last slab runs to sizeX. When w is below
// minimumWidth the calling thread does everything as one slab [0, sizeX).
// The second form cuts [xBegin, xEnd) the same way, for passes over a box
// that need not start at x = 0.
class SlabPartition
{
public:
    SlabPartition(int sizeX, unsigned threadCount, unsigned minimumWidth = 2);
    SlabPartition(int xBegin, int xEnd, unsigned threadCount, unsigned minimumWidth);
    ~SlabPartition();

    // Slabs of this partition: threadCount, or 1 on the calling thread.
    unsigned count() const { return slabCount; }
    bool isSingle() const { return single; }
    int x0(unsigned slab) const { return bounds[slab]; }
    int x1(unsigned slab) const { return bounds[slab + 1]; }

    // One wave: task(x0, x1, slab) for every slab, the member function bound
    // to the algorithm. A single slab runs on the calling thread; otherwise
    // each slab is a task on the global pool, and the caller waits for them
    // in slab order. A task that no pool thread has taken yet when its turn
    // comes runs on the waiting thread, so a caller that is itself a pool
    // task cannot starve the pool. The tasks are made once per partition.
    template <class Algorithm, class Base>
    void runWave(Algorithm *algorithm, void (Base::*task)(int, int, unsigned))
    {
        if (single) {
            (algorithm->*task)(bounds[0], bounds[1], 0);
            return;
        }
        typedef void (Base::*Function)(int, int, unsigned);
        static_assert(sizeof(Function) <= sizeof(Wave::function), "member function pointer too large");
        wave.object = static_cast<Base *>(algorithm);
        std::memcpy(wave.function, &task, sizeof task);
        wave.call = &SlabPartition::call<Base>;
        runTasks();
    }

    // One wave over [0, sizeX) cut for the pool's thread count, as the grid
    // steps cut it, for work that only slices the volume: filling and copying
    // its arrays, so that each slab's pages are first touched by a pool thread.
    static void forEachSlab(int sizeX, const std::function<void(int x0, int x1)> &task);

private:
    SlabPartition(const SlabPartition &) = delete;
    SlabPartition &operator=(const SlabPartition &) = delete;

    // What the tasks of the current wave call.
    struct Wave
    {
        void *object = nullptr;
        alignas(alignof(std::max_align_t)) unsigned char function[32];
        void (*call)(const Wave &wave, int x0, int x1, unsigned slab) = nullptr;
    };

    template <class Base>
    static void call(const Wave &wave, int x0, int x1, unsigned slab)
    {
        void (Base::*task)(int, int, unsigned);
        std::memcpy(&task, wave.function, sizeof task);
        (static_cast<Base *>(wave.object)->*task)(x0, x1, slab);
    }

    class Task : public QRunnable
    {
    public:
        Task(SlabPartition *partition, unsigned slab);
        void run() override;

        SlabPartition *partition;
        unsigned slab;
        bool done;
    };

    void runTasks();

    unsigned slabCount;
    bool single;
    std::vector<int> bounds;
    Wave wave;
    std::vector<std::unique_ptr<Task>> tasks;
    // Guards the tasks' done flags.
    std::mutex mutex;
    std::condition_variable finished;
};

} // namespace Util

#endif
