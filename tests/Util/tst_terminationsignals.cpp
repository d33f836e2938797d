/*
 * Checks that termination signals arrive as a Qt signal from the event loop, first with a
 * TerminationSignals object inside the test process and then with the real program as a child. The
 * in-process tests compare the signal's disposition around the object's lifetime, because it
 * belongs to the whole process and would leak into later tests. The child test judges by the exit
 * status and the files left behind.
 */
#include "Util/terminationsignals.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <signal.h>

class tst_TerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void takenOnTheEventLoop_data();
    void takenOnTheEventLoop();
    void ignoredSignalStaysIgnored();
    void programRemovesItsTempFiles_data();
    void programRemovesItsTempFiles();

private:
    static void addSignalRows();
};

void tst_TerminationSignals::addSignalRows()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_TerminationSignals::takenOnTheEventLoop_data()
{
    addSignalRows();
}

void tst_TerminationSignals::takenOnTheEventLoop()
{
    QFETCH(int, signalNumber);
    struct sigaction before = {};
    // With a null new action, sigaction() only reads the current disposition.
    QCOMPARE(::sigaction(signalNumber, nullptr, &before), 0);
    {
        Util::TerminationSignals termination;
        QSignalSpy spy(&termination, &Util::TerminationSignals::received);
        // Twice: the handler is armed again after each signal is taken.
        for (int round = 1; round <= 2; ++round) {
            QCOMPARE(::raise(signalNumber), 0);
            QCOMPARE(spy.count(), round - 1);   // not from within the handler
            // QTRY_COMPARE runs the event loop while it waits, and that is what lets received() be
            // emitted.
            QTRY_COMPARE(spy.count(), round);
            QCOMPARE(spy.last().value(0).toInt(), signalNumber);
        }
    }
    struct sigaction after = {};
    QCOMPARE(::sigaction(signalNumber, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

void tst_TerminationSignals::ignoredSignalStaysIgnored()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    // Keeps the old disposition in before, so that the last line of the test can put it back.
    QCOMPARE(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        Util::TerminationSignals termination;
        QSignalSpy spy(&termination, &Util::TerminationSignals::received);
        QCOMPARE(::raise(SIGHUP), 0);
        // Gives a wrongly queued emission time to arrive; checking at once would pass even if one
        // were pending.
        QTest::qWait(100);
        QCOMPARE(spy.count(), 0);
        struct sigaction current = {};
        QCOMPARE(::sigaction(SIGHUP, nullptr, &current), 0);
        QVERIFY(current.sa_handler == SIG_IGN);
    }
    QCOMPARE(::sigaction(SIGHUP, &before, nullptr), 0);
}

void tst_TerminationSignals::programRemovesItsTempFiles_data()
{
    addSignalRows();
}

void tst_TerminationSignals::programRemovesItsTempFiles()
{
    QFETCH(int, signalNumber);
    // Declared before the process and so destroyed after it: if a check fails early, the program
    // is killed before its folder is removed.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir folder(work.path());
    const QStringList temps = {"undo*.temp", "redo*.temp"};

    QProcess program;
    program.setWorkingDirectory(work.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", work.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(KELVANE_PROGRAM, QStringList());
    QVERIFY(program.waitForStarted(10000));
    // The window makes its files once the handlers are in place.
    QTRY_COMPARE_WITH_TIMEOUT(folder.entryList(temps, QDir::Files).size(), 2, 20000);

    // QProcess::terminate() sends only SIGTERM, while the rows need SIGINT and SIGHUP too.
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(20000));
    // A program killed by the signal itself would report CrashExit here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(folder.entryList(temps, QDir::Files), QStringList());
}

QTEST_MAIN(tst_TerminationSignals)
#include "tst_terminationsignals.moc"
