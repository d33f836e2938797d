/*
 * Drives the console window by setting the entry line and pressing Enter or an arrow, then reads
 * back the entry line and the log. Each test gets a fresh operation context and a window attached
 * to that context's console model, so history and log start empty. An entered line goes from the
 * window to the model, which may resume a waiting operation, and that operation's message comes
 * back through the model into the same log. The order of the log lines therefore shows the order
 * of these steps.
 */
#include "Core/operationcontext.h"
#include "UI/Console/commandconsole.h"
#include "UI/Console/consolemodel.h"
#include "UI/Console/consoleobserver.h"
#include "shellfixtures.h"

#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The console window over a real console model: history recall, the echo,
// what reaches the model, and messages arriving through the observer.
class tst_CommandConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void recall_data();
    void recall();
    void enterEchoesAndResetsTheRecall();
    void emptyEnterReachesOnlyTheModel();
    void echoComesBeforeTheAnswer();
    void keysReachTheConsole();
    void messagesFromTheModel();

private:
    void enter(const QString &line)
    {
        console->setCurrentLine(line);
        console->enterPressed();
    }

    // Declared before the console, so that even without cleanup() the window is destroyed before
    // the context.
    std::unique_ptr<Core::OperationContext> context;
    std::unique_ptr<Ui::Console::CommandConsole> console;
};

// Qt Test calls init() and cleanup() around each test function and around each data row of
// recall(), so no row sees another row's history.
void tst_CommandConsole::init()
{
    context.reset(new Core::OperationContext);
    console.reset(new Ui::Console::CommandConsole(nullptr, Qt::Tool, &context->getConsoleModel()));
}

void tst_CommandConsole::cleanup()
{
    // The window goes first because it was given a pointer to the model reached through the
    // context.
    console.reset();
    context.reset();
}

void tst_CommandConsole::form()
{
    QCOMPARE(console->objectName(), QString("CommandConsoleForm"));
    QCOMPARE(console->windowTitle(), QString("Console"));
    QCOMPARE(console->size(), QSize(400, 140));
    QVERIFY(console->windowFlags() & Qt::Tool);

    auto *log = console->findChild<QPlainTextEdit *>("plainTextEdit");
    auto *line = console->findChild<QLineEdit *>("linCommand");
    QVERIFY(log && line);
    QVERIFY(log->isReadOnly());
    QCOMPARE(log->focusPolicy(), Qt::NoFocus);
    QVERIFY(!log->acceptDrops());
    QVERIFY(!log->backgroundVisible());
    QVERIFY(log->autoFillBackground());

    QLayout *layout = console->layout();
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QString("verticalLayout"));
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->indexOf(log), 0);
    QCOMPARE(layout->indexOf(line), 1);
}

void tst_CommandConsole::recall_data()
{
    QTest::addColumn<QStringList>("entered");
    QTest::addColumn<QString>("lineBefore");
    QTest::addColumn<QString>("keys");        // U for Up, D for Down
    QTest::addColumn<QStringList>("shown");   // the entry line after each key

    const QStringList abc = {"a", "b", "c"};
    // The expected lines fit a cursor that names the entry to show next. It starts at c; three Ups
    // show c, b, a and the fourth stays at a. The first Down shows a again, the second b, and the
    // third clears the line instead of showing c.
    QTest::newRow("up past the oldest, then down to the newest")
        << abc << "" << "UUUUDDD" << QStringList{"c", "b", "a", "a", "a", "b", ""};
    // Two Ups show c and b and leave the cursor on a, so Down shows a, not c.
    QTest::newRow("down after two ups shows the older one")
        << abc << "" << "UUD" << QStringList{"c", "b", "a"};
    QTest::newRow("down right after entering clears") << abc << "draft" << "D" << QStringList{""};
    QTest::newRow("empty history: up keeps the line") << QStringList() << "draft" << "U" << QStringList{"draft"};
    QTest::newRow("empty history: down clears") << QStringList() << "draft" << "D" << QStringList{""};
    QTest::newRow("one entry stays put") << QStringList{"only"} << "" << "UUDU"
                                         << QStringList{"only", "only", "", "only"};
}

void tst_CommandConsole::recall()
{
    QFETCH(QStringList, entered);
    QFETCH(QString, lineBefore);
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);

    for (const QString &line : entered)
        enter(line);
    // Set after the entries, because Enter clears the line and would wipe a draft set earlier.
    console->setCurrentLine(lineBefore);
    QStringList seen;
    for (QChar key : keys) {
        if (key == 'U')
            console->upArrowPressed();
        else
            console->downArrowPressed();
        seen << console->currentLine();
    }
    QCOMPARE(seen, shown);
}

void tst_CommandConsole::enterEchoesAndResetsTheRecall()
{
    enter("a");
    enter("b");
    QCOMPARE(console->currentLine(), QString());
    QCOMPARE(console->logText(), QString("a\nb"));

    // Two Ups move the recall back to a. If Enter left it there, the next Up would not show the
    // new c.
    console->upArrowPressed();
    console->upArrowPressed();
    enter("c");
    console->upArrowPressed();
    QCOMPARE(console->currentLine(), QString("c"));
}

void tst_CommandConsole::emptyEnterReachesOnlyTheModel()
{
    // An operation waiting for a bare Enter resumes on the empty line.
    boost::shared_ptr<ScriptedOperation> operation(new ScriptedOperation(context.get()));
    // This first call leaves the operation waiting; the empty line then causes the second, hence
    // the count of 2.
    operation->proceed();
    enter("");
    QCOMPARE(operation->proceedCount, 2);
    QCOMPARE(operation->endCount, 1);

    // Nothing went into the history or was echoed.
    QCOMPARE(console->logText(), QString("Scripted: Operation finished."));
    // Up keeps a draft only while the history is empty; a stored empty line would replace it.
    console->setCurrentLine("draft");
    console->upArrowPressed();
    QCOMPARE(console->currentLine(), QString("draft"));
}

void tst_CommandConsole::echoComesBeforeTheAnswer()
{
    boost::shared_ptr<ScriptedOperation> operation(new ScriptedOperation(context.get(), "Move"));
    operation->proceed();
    // The operation finishes while the model is handling the line, so the window has to echo the
    // line before passing it on.
    enter("10, 0, -2.5");
    QCOMPARE(console->logText(), QString("10, 0, -2.5\nMove: Operation finished."));
}

void tst_CommandConsole::keysReachTheConsole()
{
    console->show();
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console.get()));
    auto *line = console->findChild<QLineEdit *>("linCommand");
    line->setFocus();

    // Sends key events to the entry line, where the other tests call the console's own methods, so
    // this also covers the route from the widget to those methods.
    QTest::keyClicks(line, "first");
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(console->logText(), QString("first"));
    QCOMPARE(line->text(), QString());

    QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QString("first"));
    QTest::keyClick(line, Qt::Key_Down);
    QCOMPARE(line->text(), QString());
}

void tst_CommandConsole::messagesFromTheModel()
{
    Ui::Console::ConsoleModel &model = context->getConsoleModel();
    model.writeMessage("Move: Object(s) moved");
    model.writeMessage("");
    model.writeMessage("Délai: 5 µm");
    QCOMPARE(console->logText(), QString::fromUtf8("Move: Object(s) moved\nDélai: 5 µm"));

    // The observer itself stays silent for an empty message.
    Ui::Console::ConsoleObserver observer(&model);
    QSignalSpy spy(&observer, &Ui::Console::ConsoleObserver::messageWritten);
    model.writeMessage("");
    // Called by hand after each write, so that the signal count can be checked step by step: none
    // for the empty message, one for x.
    observer.update();
    QCOMPARE(spy.count(), 0);
    model.writeMessage("x");
    observer.update();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("x"));
}

QTEST_MAIN(tst_CommandConsole)
#include "tst_commandconsole.moc"
