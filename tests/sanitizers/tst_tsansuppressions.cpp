#include "Util/threadsanitizer.h"

#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <thread>

// The suppressions leave out what Qt does inside itself, never our own code
// that Qt calls: a race in an event handler of ours is still reported.

namespace {

const char *const RaceArgument = "--race-in-an-event-handler";

int shared = 0;

class RacingWidget : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            ++shared;
        return QWidget::event(event);
    }
};

// Run in a child process: a write on a thread of its own, then an unordered
// write in the widget's event handler, reached through QApplication::notify.
int raceInAnEventHandler(int argc, char **argv)
{
    QApplication app(argc, argv);
    RacingWidget widget;
    std::thread writer([] { shared = 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QEvent event(QEvent::User);
    QApplication::sendEvent(&widget, &event);
    writer.join();
    return 0;
}

} // namespace

class tst_TsanSuppressions : public QObject
{
    Q_OBJECT

private slots:
    void raceInOurEventHandlerIsReported()
    {
#ifndef UTIL_THREADSANITIZER_ON
        QSKIP("only a ThreadSanitizer build can tell");
#endif
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {RaceArgument});
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(errors.contains("WARNING: ThreadSanitizer: data race"), qPrintable(errors));
        // Our handler, called from inside Qt Widgets.
        QVERIFY2(errors.contains("tst_tsansuppressions.cpp"), qPrintable(errors));
        QVERIFY2(errors.contains("libQt5Widgets.so"), qPrintable(errors));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], RaceArgument) == 0)
        return raceInAnEventHandler(argc, argv);
    QCoreApplication app(argc, argv);
    tst_TsanSuppressions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tsansuppressions.moc"
