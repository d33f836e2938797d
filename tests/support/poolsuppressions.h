#ifndef TESTS_SUPPORT_POOLSUPPRESSIONS_H
#define TESTS_SUPPORT_POOLSUPPRESSIONS_H

// For tests that run slab waves on the global thread pool. Include from
// exactly one source file of a test executable, in place of
// sanitizersuppressions.h (whose entries it repeats): the sanitizer runtimes
// look these functions up by name at start.

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer. The pool keeps its queue in Qt's
// own lists under a mutex the sanitizer cannot see, so the allocations it
// makes there from several threads look unordered; the slab waves announce
// their own hand-overs. The other two entries are those of
// sanitizersuppressions.h (QtTest's watchdog thread).
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt5Test.so\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// The offscreen platform plugin leaves its screen and cursor to the end of
// the process; full allocation stacks let the suppression name the plugin.
// The Mesa entry is that of sanitizersuppressions.h.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:_dri.so\n";
}
#endif

#endif
