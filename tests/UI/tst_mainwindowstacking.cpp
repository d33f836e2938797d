// test: needs-display
#include "Core/Operations/savedocumentoperation.h"
#include "Core/operationcontext.h"
#include "UI/Console/commandconsole.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"
#include "shellfixtures.h"

#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The console window under a stacking window manager (openbox) stays above
// its maximised main window: for the first window and for every window that
// Open makes, and through real clicks (xdotool) into the windows, their menus
// and dialogs.
class tst_MainWindowStacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void consoleAboveTheFirstWindow();
    void consoleAboveAnOpenedWindow();
    void consoleStaysAboveThroughClicks_data();
    void consoleStaysAboveThroughClicks();

private:
    // Client windows bottom first, as the window manager stacks them.
    static QList<WId> stacking();
    // True once the window manager manages both windows.
    static bool bothManaged(Ui::MainWindow *window);
    static bool consoleAbove(Ui::MainWindow *window);
    // The windows whose console is not above them, or an empty text.
    QString consolesBelow() const;
    static bool click(const QPoint &global);
    // A modal widget's button, pressed with a click once the window manager shows it.
    void answerWithClick(QDialogButtonBox::StandardButton button);

    QProcess windowManager;
    QList<QPointer<Ui::MainWindow>> windows;
    // What the answers to modal widgets saw.
    int answered = 0;
    QStringList belowWhileModal;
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

QString tst_MainWindowStacking::consolesBelow() const
{
    QStringList below;
    for (const QPointer<Ui::MainWindow> &window : windows) {
        if (window && (!window->getPresenter().getConsole().isVisible() || !consoleAbove(window)))
            below << window->windowTitle();
    }
    return below.join(", ");
}

bool tst_MainWindowStacking::click(const QPoint &global)
{
    return QProcess::execute("xdotool", {"mousemove", QString::number(global.x()),
                                         QString::number(global.y()), "click", "1"}) == 0;
}

void tst_MainWindowStacking::answerWithClick(QDialogButtonBox::StandardButton button)
{
    answerNextModal([this, button](QWidget *modal) {
        // The dialog runs its own event loop: what it sees is recorded here
        // and checked once it has closed. Events go on meanwhile, so Qt
        // learns where the window manager put the dialog.
        ++answered;
        const QPointer<QWidget> dialog(modal);
        if (!QTest::qWaitFor([&] { return !dialog || (dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
                                                      stacking().contains(dialog->winId())); }, 5000))
            belowWhileModal << "the dialog was never managed";
        QTest::qWait(200);
        if (!dialog)
            return;
        const QString below = consolesBelow();
        if (!below.isEmpty())
            belowWhileModal << dialog->windowTitle() + ": " + below;
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QPushButton *pressed = box ? box->button(button) : nullptr;
        if (!pressed || !click(pressed->mapToGlobal(pressed->rect().center()))) {
            belowWhileModal << dialog->windowTitle() + ": no button to click";
            dialog->close();
            return;
        }
        // A click that missed must not leave the test waiting in the dialog.
        QTimer::singleShot(5000, dialog, [this, dialog] {
            if (!dialog->isVisible())
                return;
            belowWhileModal << dialog->windowTitle() + ": the click did not close it";
            dialog->close();
        });
    }, 20000);
}

void tst_MainWindowStacking::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("openbox").isEmpty(), "openbox is missing: run scripts/deps test");
    QVERIFY2(!QStandardPaths::findExecutable("xprop").isEmpty(), "xprop is missing: run scripts/deps test");
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing: run scripts/deps test");
    windowManager.start("openbox", {"--sm-disable"});
    QVERIFY(windowManager.waitForStarted(5000));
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
    for (const QPointer<Ui::MainWindow> &window : windows)
        delete window.data();
    windows.clear();
    answered = 0;
    belowWhileModal.clear();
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

void tst_MainWindowStacking::consoleStaysAboveThroughClicks_data()
{
    // Steps: "view" clicks into the view; "menu <name>" clicks a menu's title
    // (opening or closing it); "item <action>" clicks an entry of the open
    // menu; "key <key>" presses a key; "answer <button>" clicks that button
    // of the next modal widget; "open" chooses a saved document in the next file
    // dialog. Later steps act on the window that opened last.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("view") << QStringList{"view", "view"};
    QTest::newRow("menu opened and closed") << QStringList{"menu menuFile", "menu menuFile", "view"};
    QTest::newRow("menu closed with Escape") << QStringList{"menu menuEdit", "key Escape", "view"};
    QTest::newRow("dialog") << QStringList{"answer Cancel", "menu menuEdit", "item actionGrid_Spacing", "view"};
    QTest::newRow("new") << QStringList{"answer Ok", "menu menuFile", "item actionNew", "view"};
    QTest::newRow("new refused") << QStringList{"answer Cancel", "menu menuFile", "item actionNew", "view"};
    QTest::newRow("open") << QStringList{"open", "menu menuFile", "item actionOpen", "view",
                                         "menu menuView", "key Escape", "view"};
    QTest::newRow("session") << QStringList{"view",
                                            "menu menuRendering",
                                            "menu menuRendering",
                                            "answer Ok",
                                            "menu menuFile",
                                            "item actionNew",
                                            "open",
                                            "menu menuFile",
                                            "item actionOpen",
                                            "answer Cancel",
                                            "menu menuEdit",
                                            "item actionGrid_Spacing",
                                            "view"};
}

void tst_MainWindowStacking::consoleStaysAboveThroughClicks()
{
    QFETCH(QStringList, steps);
    QTemporaryDir files;
    const QString document = files.filePath("opened.kvl");
    {
        Core::OperationContext empty;
        QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(document, empty));
    }

    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    window->setWindowTitle("first");
    windows << window;
    window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(bothManaged(window), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(consoleAbove(window), 5000);

    FileDialogSeen seen;
    int answers = 0;
    for (const QString &step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString name = step.section(' ', 1);
        if (verb == "view") {
            QWidget *view = window->getView();
            QVERIFY(click(view->mapToGlobal(view->rect().center())));
            // The window manager gives the clicked window the focus.
            QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 5000);
        } else if (verb == "menu") {
            auto *menu = window->findChild<QMenu *>(name);
            QVERIFY2(menu, qPrintable(step));
            QMenuBar *bar = window->menuBar();
            const bool wasOpen = menu->isVisible();
            QVERIFY(click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center())));
            QTRY_COMPARE_WITH_TIMEOUT(menu->isVisible(), !wasOpen, 5000);
        } else if (verb == "item") {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *action = window->findChild<QAction *>(name);
            QVERIFY2(menu && action, qPrintable(step));
            // A dialog that the entry opens is answered while this click is handled.
            QVERIFY(click(menu->mapToGlobal(menu->actionGeometry(action).center())));
            QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(answered, answers, 5000);
        } else if (verb == "key") {
            QVERIFY(QProcess::execute("xdotool", {"key", name}) == 0);
        } else if (verb == "answer") {
            ++answers;
            answerWithClick(name == "Ok" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            continue;
        } else if (verb == "open") {
            answerNextFileDialog(&seen, document);
            continue;
        }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *main = qobject_cast<Ui::MainWindow *>(widget);
            if (main && !windows.contains(main)) {
                windows << main;
                window = main;
                QVERIFY(QTest::qWaitForWindowExposed(window));
                QTRY_VERIFY_WITH_TIMEOUT(bothManaged(window), 5000);
            }
        }
        // Time for the window manager to restack after the click.
        QTest::qWait(300);
        QVERIFY2(belowWhileModal.isEmpty(), qPrintable(step + ": " + belowWhileModal.join("; ")));
        QVERIFY2(consolesBelow().isEmpty(), qPrintable(step + ": console below " + consolesBelow()));
    }
    if (steps.contains("open"))
        QVERIFY(seen.shown);
}

// The class is declared in a source file, so its generated meta-object code is included after it.
QTEST_MAIN(tst_MainWindowStacking)
#include "tst_mainwindowstacking.moc"
