#include "Core/Operations/slabpartition.h"

#include <QThreadPool>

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

namespace {

// The pool hands a task to its thread inside the Qt library, where
// ThreadSanitizer cannot see it; under the sanitizer the wave says so itself.
void announceStart(void *task)
{
#ifdef CORE_OPERATIONS_SLABPARTITION_TSAN
    __tsan_release(task);
#else
    (void)task;
#endif
}

void receiveStart(void *task)
{
#ifdef CORE_OPERATIONS_SLABPARTITION_TSAN
    __tsan_acquire(task);
#else
    (void)task;
#endif
}

} // namespace

SlabPartition::SlabPartition(int sizeX, unsigned threadCount, unsigned minimumWidth)
    : slabCount(1), single(true)
{
    const unsigned width = sizeX > 0 && threadCount > 0 ? unsigned(sizeX) / threadCount : 0;
    if (width < minimumWidth || threadCount < 2) {
        bounds.push_back(0);
        bounds.push_back(sizeX);
        return;
    }
    single = false;
    slabCount = threadCount;
    bounds.reserve(threadCount + 1);
    for (unsigned i = 0; i < threadCount; ++i)
        bounds.push_back(int(i * width));
    bounds.push_back(sizeX);
    tasks.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        tasks.emplace_back(new Task(this, i));
}

SlabPartition::~SlabPartition() = default;

SlabPartition::Task::Task(SlabPartition *p, unsigned s) : partition(p), slab(s), done(false)
{
    // Owned by the partition and started again for every wave; the pool reads
    // this flag before it runs the task and never touches it afterwards.
    setAutoDelete(false);
}

void SlabPartition::Task::run()
{
    receiveStart(this);
    const Wave &wave = partition->wave;
    wave.call(wave, partition->bounds[slab], partition->bounds[slab + 1], slab);
    // Notified under the lock: once the waiter sees the flag it may destroy
    // the partition, and nothing here touches it after the unlock.
    std::lock_guard<std::mutex> lock(partition->mutex);
    done = true;
    partition->finished.notify_all();
}

void SlabPartition::runTasks()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    for (const auto &task : tasks) {
        task->done = false;
        announceStart(task.get());
        pool->start(task.get());
    }
    for (const auto &task : tasks) {
        if (pool->tryTake(task.get())) {
            task->run();
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&task]() { return task->done; });
    }
}

} // namespace Operations
} // namespace Core
