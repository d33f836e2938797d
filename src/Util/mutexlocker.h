#ifndef UTIL_MUTEXLOCKER_H
#define UTIL_MUTEXLOCKER_H

#include <QMutex>

#if defined(__SANITIZE_THREAD__)
#define UTIL_MUTEXLOCKER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UTIL_MUTEXLOCKER_TSAN 1
#endif
#endif

#ifdef UTIL_MUTEXLOCKER_TSAN
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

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
#ifdef UTIL_MUTEXLOCKER_TSAN
        __tsan_acquire(mutex);
#endif
    }

    ~MutexLocker()
    {
#ifdef UTIL_MUTEXLOCKER_TSAN
        __tsan_release(mutex);
#endif
        mutex->unlock();
    }

    MutexLocker(const MutexLocker &) = delete;
    MutexLocker &operator=(const MutexLocker &) = delete;

private:
    QMutex *mutex;
};

} // namespace Util

#endif
