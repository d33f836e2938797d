// Linked into every test: KELVANE_TEST_POOL_SIZE, when set, sizes Qt's global
// thread pool before the test runs, so the whole suite can be run with the
// slabs of 1, 3, 8 or 13 threads.
#include <QCoreApplication>
#include <QThreadPool>

namespace {

void sizePoolFromEnvironment()
{
    bool ok = false;
    const int threads = qEnvironmentVariableIntValue("KELVANE_TEST_POOL_SIZE", &ok);
    if (ok && threads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(sizePoolFromEnvironment)
