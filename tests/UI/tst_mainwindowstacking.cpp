// test: needs-display
#include "Core/Operations/savedocumentoperation.h"
#include "Core/operationcontext.h"
#include "UI/Console/commandconsole.h"
#include "UI/mainwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The console window under a stacking window manager (openbox): shown before
// its maximised main window, it must still end up above it, for the first
// window and for every window that Open makes.
class tst_MainWindowStacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void consoleAboveTheFirstWindow();
    void consoleAboveAnOpenedWindow();

private:
    // Client windows bottom first, as the window manager stacks them.
    static QList<WId> stacking();
    // True once the window manager manages both windows.
    static bool bothManaged(Ui::MainWindow *window);
    static bool consoleAbove(Ui::MainWindow *window);

    // One window manager process serves the whole run: initTestCase starts it and cleanupTestCase
    // ends it.
    QProcess windowManager;
    // Windows the tests made, for cleanup to delete. A QPointer turns null when its window is
    // destroyed elsewhere, so deleting it later does nothing.
    QList<QPointer<Ui::MainWindow>> windows;
};

// Asks xprop for the root window's stacking property and reads the ids from its text. The list is
// empty if xprop does not finish within five seconds, which callers see as "not managed yet".
QList<WId> tst_MainWindowStacking::stacking()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(5000))
        return {};
    QList<WId> ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    // Only the hexadecimal tokens count, and their order is kept. Output ending in "0x1a, 0x2b"
    // gives 26 and 43, with 43 on top.
    QRegularExpressionMatchIterator it = QRegularExpression("0x[0-9a-fA-F]+").globalMatch(out);
    while (it.hasNext())
        ids << WId(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

bool tst_MainWindowStacking::bothManaged(Ui::MainWindow *window)
{
    const QList<WId> ids = stacking();
    return ids.contains(window->winId()) && ids.contains(window->getPresenter().getConsole().winId());
}

// Compares positions in the bottom-first list. With the main window at 0 and the console at 1 the
// answer is true. A missing window has index -1, so the check on main is needed: without it, a
// console at 0 would pass while the main window is not listed.
bool tst_MainWindowStacking::consoleAbove(Ui::MainWindow *window)
{
    const QList<WId> ids = stacking();
    const int main = ids.indexOf(window->winId());
    const int console = ids.indexOf(window->getPresenter().getConsole().winId());
    return main >= 0 && console > main;
}

void tst_MainWindowStacking::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("openbox").isEmpty(), "openbox is missing: run scripts/deps test");
    QVERIFY2(!QStandardPaths::findExecutable("xprop").isEmpty(), "xprop is missing: run scripts/deps test");
    windowManager.start("openbox", {"--sm-disable"});
    QVERIFY(windowManager.waitForStarted(5000));
    // A started process is not yet a working window manager. The root property is polled until
    // xprop prints a window id for it, since windows shown earlier might not be managed.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QProcess xprop;
            xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
        }(),
        10000);
}

void tst_MainWindowStacking::cleanupTestCase()
{
    windowManager.terminate();
    windowManager.waitForFinished(5000);
}

void tst_MainWindowStacking::cleanup()
{
    cancelPendingAnswers();
    // The tracked windows go first; the sweep below then catches a window that a failed test never
    // got to add to the list.
    for (const QPointer<Ui::MainWindow> &window : windows)
        delete window.data();
    windows.clear();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Ui::MainWindow *>(widget))
            delete widget;
    }
}

void tst_MainWindowStacking::consoleAboveTheFirstWindow()
{
    // As the program starts: the window shows itself maximised.
    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    windows << window;
    window->showMaximized();
    // Waiting for both windows first separates a window that never appeared from one stacked in
    // the wrong order.
    QTRY_VERIFY_WITH_TIMEOUT(bothManaged(window), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(consoleAbove(window), 5000);
    // And it stays there.
    QTest::qWait(300);
    // A single check without retries, so a late restacking fails here instead of being waited out.
    QVERIFY(consoleAbove(window));
}

void tst_MainWindowStacking::consoleAboveAnOpenedWindow()
{
    QTemporaryDir files;
    const QString path = files.filePath("opened.kvl");
    {
        // An empty context is enough to write a valid document for Open to load.
        Core::OperationContext empty;
        QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(path, empty));
    }
    Ui::MainWindow *first = new Ui::MainWindow(nullptr);
    windows << first;
    first->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(bothManaged(first), 5000);

    FileDialogSeen seen;
    // The answer has to be prepared before the trigger, because seen.shown is checked as soon as
    // trigger returns.
    answerNextFileDialog(&seen, path);
    first->findChild<QAction *>("actionOpen")->trigger();
    QVERIFY(seen.shown);
    // Open gives the test no pointer to its window, so it is found as the main window that is not
    // the first one.
    Ui::MainWindow *opened = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<Ui::MainWindow *>(widget);
        if (main && main != first)
            opened = main;
    }
    QVERIFY(opened);
    windows << opened;
    QTRY_VERIFY_WITH_TIMEOUT(bothManaged(opened), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(consoleAbove(opened), 5000);
    // And it stays there.
    QTest::qWait(300);
    QVERIFY(consoleAbove(opened));
}

// The class is declared in a source file, so its generated meta-object code is included after it.
QTEST_MAIN(tst_MainWindowStacking)
#include "tst_mainwindowstacking.moc"
