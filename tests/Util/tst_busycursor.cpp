#include "Util/busycursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>

#include <memory>
#include <thread>

using Util::BusyCursor;

namespace {

int shape()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

} // namespace

class TestBusyCursor : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void showsTheWaitCursorWhileItLives()
    {
        {
            const BusyCursor busy;
            QCOMPARE(shape(), int(Qt::WaitCursor));
        }
        QCOMPARE(shape(), -1);
        {
            const BusyCursor quiet(false);
            QCOMPARE(shape(), -1);
        }
        QCOMPARE(shape(), -1);
    }

    // A rebuild inside a frame: the cursor changes once, and whatever
    // override cursor was set before comes back after the outer guard only.
    void nestedGuardsChangeTheCursorOnce()
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        {
            const BusyCursor outer;
            QCOMPARE(shape(), int(Qt::WaitCursor));
            {
                const BusyCursor inner;
                const BusyCursor quiet(false);
                QCOMPARE(shape(), int(Qt::WaitCursor));
            }
            QCOMPARE(shape(), int(Qt::WaitCursor));
        }
        QCOMPARE(shape(), int(Qt::CrossCursor));
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(shape(), -1);
    }

    // A painter rebuilt on a worker leaves the cursor alone; the main
    // thread's guards work as before.
    void aGuardOffTheMainThreadDoesNothing()
    {
        int seen = 0;
        std::thread worker([&seen]() {
            const BusyCursor busy;
            seen = shape();
        });
        worker.join();
        QCOMPARE(seen, -1);
        QCOMPARE(shape(), -1);
        const BusyCursor busy;
        QCOMPARE(shape(), int(Qt::WaitCursor));
    }
};

QTEST_MAIN(TestBusyCursor)
#include "tst_busycursor.moc"
