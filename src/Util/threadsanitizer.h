#ifndef UTIL_THREADSANITIZER_H
#define UTIL_THREADSANITIZER_H

#if defined(__SANITIZE_THREAD__)
#define UTIL_THREADSANITIZER_ON 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UTIL_THREADSANITIZER_ON 1
#endif
#endif

#ifdef UTIL_THREADSANITIZER_ON
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace Util {

// Qt is not built with ThreadSanitizer, so hand-overs that happen inside Qt
// (a contended QMutex, the thread pool starting a task) are announced here.
// Outside sanitizer builds both calls compile to nothing.
class ThreadSanitizer
{
public:
    static void release(void *address)
    {
#ifdef UTIL_THREADSANITIZER_ON
        __tsan_release(address);
#else
        (void)address;
#endif
    }

    static void acquire(void *address)
    {
#ifdef UTIL_THREADSANITIZER_ON
        __tsan_acquire(address);
#else
        (void)address;
#endif
    }
};

} // namespace Util

#endif
