#ifndef TESTS_SUPPORT_SANITIZERSUPPRESSIONS_H
#define TESTS_SUPPORT_SANITIZERSUPPRESSIONS_H

// Include from exactly one source file of a test executable: the sanitizer
// runtimes look these functions up by name at start.

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer, so the sanitizer cannot see how
// QThread::wait orders the end of a thread before its wait condition is
// destroyed; QtTest's watchdog thread ends that way in every test.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt5Test.so\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// The Mesa driver keeps allocations to the end of the process; they are not
// this program's. (A test that draws keeps the driver mapped so that its
// frames carry the module name.)
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dri.so\n";
}
#endif

#endif
