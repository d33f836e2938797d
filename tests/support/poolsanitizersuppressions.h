#ifndef TESTS_SUPPORT_POOLSANITIZERSUPPRESSIONS_H
#define TESTS_SUPPORT_POOLSANITIZERSUPPRESSIONS_H

// For test executables whose code runs on the global thread pool: in place of
// sanitizersuppressions.h (whose entries it repeats), from exactly one source
// file.

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer, so it cannot see the QMutex under
// which the pool hands tasks over and keeps its queue and idle threads: the
// memory and lock calls Qt Core makes itself are left out, while every access
// of our own code, in the tasks too, is still checked. The xcb event thread,
// the GLib dispatcher and Mesa's rendering threads share data the same unseen
// way; races inside them are not ours.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt5Test.so\n"
           "called_from_lib:libQt5Core.so\n"
           "race:libQt5XcbQpa.so\n"
           "race:libglib-2.0.so\n"
           "race:swrast_dri.so\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// The Mesa driver keeps allocations to the end of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dri.so\n";
}
#endif

#endif
