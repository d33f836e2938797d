#ifndef UTIL_MUTEXLOCKER_H
#define UTIL_MUTEXLOCKER_H

#include "Util/threadsanitizer.h"

#include <QMutex>

namespace Util {

// Holds a QMutex for its lifetime, like QMutexLocker. Qt 5 hands a contended
// mutex over inside the Qt library, where ThreadSanitizer cannot see it, so
// under ThreadSanitizer the hand-over is announced here; otherwise it costs nothing.
class MutexLocker
{
public:
    explicit MutexLocker(QMutex *mutex)
        : mutex(mutex)
    {
        mutex->lock();
        ThreadSanitizer::acquire(mutex);
    }

    ~MutexLocker()
    {
        ThreadSanitizer::release(mutex);
        mutex->unlock();
    }

    MutexLocker(const MutexLocker &) = delete;
    MutexLocker &operator=(const MutexLocker &) = delete;

private:
    QMutex *mutex;
};

} // namespace Util

#endif
