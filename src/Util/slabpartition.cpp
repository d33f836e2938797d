#include "Util/slabpartition.h"

#include "Util/threadsanitizer.h"

#include <QThreadPool>

#include <algorithm>

namespace Util {

SlabPartition::SlabPartition(int sizeX, unsigned threadCount, unsigned minimumWidth)
    : SlabPartition(0, sizeX, threadCount, minimumWidth)
{
}

SlabPartition::SlabPartition(int xBegin, int xEnd, unsigned threadCount, unsigned minimumWidth)
    : slabCount(1), single(true)
{
    const unsigned width = xEnd > xBegin && threadCount > 0 ? unsigned(xEnd - xBegin) / threadCount : 0;
    if (width < minimumWidth || threadCount < 2) {
        bounds.push_back(xBegin);
        bounds.push_back(xEnd);
        return;
    }
    single = false;
    slabCount = threadCount;
    bounds.reserve(threadCount + 1);
    for (unsigned i = 0; i < threadCount; ++i)
        bounds.push_back(xBegin + int(i * width));
    bounds.push_back(xEnd);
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
    // The pool hands a task to its thread inside Qt, where ThreadSanitizer cannot see it.
    Util::ThreadSanitizer::acquire(this);
    const Wave &wave = partition->wave;
    wave.call(wave, partition->bounds[slab], partition->bounds[slab + 1], slab);
    // Notified under the lock: once the waiter sees the flag it may destroy
    // the partition, and nothing here touches it after the unlock.
    std::lock_guard<std::mutex> lock(partition->mutex);
    done = true;
    partition->finished.notify_all();
}

namespace {

struct SlabTask
{
    const std::function<void(int, int)> *task;
    void run(int x0, int x1, unsigned) { (*task)(x0, x1); }
};

} // namespace

void SlabPartition::forEachSlab(int sizeX, const std::function<void(int, int)> &task)
{
    SlabPartition partition(sizeX, unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    SlabTask slabTask{&task};
    partition.runWave(&slabTask, &SlabTask::run);
}

void SlabPartition::runTasks()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    for (const auto &task : tasks) {
        task->done = false;
        Util::ThreadSanitizer::release(task.get());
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

} // namespace Util
