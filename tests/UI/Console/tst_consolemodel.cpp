/*
 * Feeds lines to a bare console model, with probe operations standing in for real ones. An
 * operation registers through requestVector, requestText or waitForEnter; lineEntered then fills
 * the target it gave, resumes it, or reports an invalid entry, and resetInput withdraws the
 * request. The probes append their proceed, end and destruction to a string list and recorders
 * collect the written messages, so a test can compare whole sequences. The model is given plain
 * pointers, so the tests own the operations and targets and can also check what happens when an
 * operation disappears.
 */
#include "UI/Console/consolemodel.h"
#include "Util/vector4d.h"
#include "probeoperations.h"
#include "recordingobservers.h"

#include <QtTest>

#include <boost/shared_ptr.hpp>

using Ui::Console::ConsoleModel;

namespace {

// Compared in full and as a one-element list, so a second report for the same line would fail the
// test too.
const QString Invalid = "Invalid entry. Enter the x, y, z coordinates.";

typedef boost::shared_ptr<ProbeOperation> ProbePointer;

// The list must outlive the probe, which writes to it even while being destroyed. The tests
// declare the list first, since locals are destroyed in reverse order.
ProbePointer probe(const std::string &name, QStringList *log)
{
    return ProbePointer(new ProbeOperation(name, log));
}

} // namespace

class TestConsoleModel : public QObject
{
    Q_OBJECT

private slots:
    void vectorLines_data();
    void vectorLines();
    void unreadableTripleResumesAnOperationThatAlsoWaitsForEnter();
    void textRequest_data();
    void textRequest();
    void enterRequestTakesAnyLine_data();
    void enterRequestTakesAnyLine();
    void lineWithoutWaitingOperationDoesNothing();
    void requestEndsAnotherWaitingOperationFirst();
    void resetInputDropsTheEnterRequest();
    void resumedOperationIsTakenOutBeforeItsProceed();
    void operationReleasedDuringItsOwnProceedLivesToItsEnd();
    void operationGoneWithoutResetIsNeverCalled();
    void messages();
};

void TestConsoleModel::vectorLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");

    // The target starts as (9, 9, 9, 7): components not read stay 9, w stays 7.
    QTest::newRow("typed triple") << "10, 0, -2.5" << true << 10.0 << 0.0 << -2.5;
    // A refused line still changes the target: 1 is read into x, then the missing comma stops the
    // reading and y and z stay 9.
    QTest::newRow("no commas") << "1 2 3" << false << 1.0 << 9.0 << 9.0;
    QTest::newRow("fourth value ignored") << "1,2,3,4" << true << 1.0 << 2.0 << 3.0;
    QTest::newRow("two values") << "1,2" << false << 1.0 << 2.0 << 9.0;
    QTest::newRow("no number") << "abc" << false << 9.0 << 9.0 << 9.0;
    // Blanks and tabs around the commas are skipped, and text after the third number is ignored.
    QTest::newRow("white space and trailing text") << "  3 ,\t4,5 cells" << true << 3.0 << 4.0 << 5.0;
    // A decimal comma is not refused but read as a separator: the values are 1, 5 and 2, and the 3
    // is dropped as a fourth value.
    QTest::newRow("point is the decimal separator") << "1,5, 2, 3" << true << 1.0 << 5.0 << 2.0;
    QTest::newRow("exponent") << "1.5e1, -0.25, 2" << true << 15.0 << -0.25 << 2.0;
    // The comma is the 152nd character, after the 1 and 150 blanks. It is not found there, so only
    // x is read.
    QTest::newRow("comma beyond 100 characters")
        << QString("1") + QString(150, ' ') + ", 2, 3" << false << 1.0 << 9.0 << 9.0;
}

void TestConsoleModel::vectorLines()
{
    QFETCH(QString, line);
    QFETCH(bool, accepted);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);

    QStringList calls;
    QStringList messages;
    ConsoleModel model;
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &messages)));
    auto op = probe("Move", &calls);
    Util::Vector4D target(9.0, 9.0, 9.0, 7.0);
    // Starts as true to show that the request itself clears the flag, before any line arrives.
    bool entered = true;
    model.requestVector(op.get(), &target, &entered);
    QCOMPARE(entered, false);

    model.lineEntered(line.toStdString());

    QCOMPARE(target.x, x);
    QCOMPARE(target.y, y);
    QCOMPARE(target.z, z);
    // Reading a triple writes only x, y and z, so the fourth component of the caller's vector must
    // survive.
    QCOMPARE(target.w, 7.0);
    QCOMPARE(entered, accepted);
    if (accepted) {
        QCOMPARE(calls, QStringList{"Move proceed"});
        QVERIFY(messages.isEmpty());
        QCOMPARE(model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));
        QCOMPARE(model.getInputMode(), ConsoleModel::NoMode);
    } else {
        QVERIFY(calls.isEmpty());
        QCOMPARE(messages, QStringList{Invalid});
        // After an invalid entry the request stays open, so the user can simply type the triple
        // again.
        QCOMPARE(model.getWaitingOperation(), op.get());
        QCOMPARE(model.getInputMode(), ConsoleModel::VectorMode);
    }
}

void TestConsoleModel::unreadableTripleResumesAnOperationThatAlsoWaitsForEnter()
{
    QStringList calls;
    QStringList messages;
    ConsoleModel model;
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &messages)));
    auto op = probe("Move", &calls);
    Util::Vector4D target;
    bool entered = false;
    model.requestVector(op.get(), &target, &entered);
    model.waitForEnter(op.get());

    // The vector request reports the bad line, then the Enter request takes the same line as its
    // answer. The operation resumes with entered still false, which is how it can tell that no
    // full triple came.
    model.lineEntered("1 2 3");
    QCOMPARE(messages, QStringList{Invalid});
    QCOMPARE(calls, QStringList{"Move proceed"});
    QCOMPARE(entered, false);
    QCOMPARE(model.isWaitingForEnter(), false);

    // An empty line is a bare Enter as well; without the Enter request it has no effect.
    calls.clear();
    model.requestVector(op.get(), &target, &entered);
    model.lineEntered("");
    QVERIFY(calls.isEmpty());
    // Adding an Enter request to the operation's own open vector request must not end it, so no
    // "Move end" appears in the list.
    model.waitForEnter(op.get());
    model.lineEntered("");
    QCOMPARE(calls, QStringList{"Move proceed"});
    QCOMPARE(messages, QStringList{Invalid});
}

void TestConsoleModel::textRequest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("alsoWaitsForEnter");
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<QString>("text");

    // The text is taken as typed: leading and trailing blanks and the comma stay, and nothing is
    // parsed.
    QTest::newRow("whole line copied") << " 12 n, x " << false << true << " 12 n, x ";
    QTest::newRow("empty line does not answer") << "" << false << false << "before";
    // The operation resumes through the Enter request, but the empty line is not stored, so the
    // target keeps its earlier text.
    QTest::newRow("empty line with an Enter request") << "" << true << true << "before";
}

void TestConsoleModel::textRequest()
{
    QFETCH(QString, line);
    QFETCH(bool, alsoWaitsForEnter);
    QFETCH(bool, resumed);
    QFETCH(QString, text);

    QStringList calls;
    ConsoleModel model;
    auto op = probe("Select volumes", &calls);
    std::string target = "before";
    model.requestText(op.get(), &target);
    if (alsoWaitsForEnter)
        model.waitForEnter(op.get());
    model.lineEntered(line.toStdString());

    QCOMPARE(QString::fromStdString(target), text);
    QCOMPARE(calls, resumed ? QStringList{"Select volumes proceed"} : QStringList());
    QCOMPARE(model.getWaitingOperation() == nullptr, resumed);
}

void TestConsoleModel::enterRequestTakesAnyLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("text") << "abc";
}

void TestConsoleModel::enterRequestTakesAnyLine()
{
    QFETCH(QString, line);
    QStringList calls;
    ConsoleModel model;
    auto op = probe("Isotropic Deposition", &calls);
    model.waitForEnter(op.get());
    // An Enter request is kept apart from the input mode, which is why it can be combined with a
    // vector or text request.
    QCOMPARE(model.getInputMode(), ConsoleModel::NoMode);
    model.lineEntered(line.toStdString());
    QCOMPARE(calls, QStringList{"Isotropic Deposition proceed"});
    QVERIFY(!model.isWaitingForEnter());
    // Enter answered once: the next line finds nobody waiting.
    model.lineEntered(line.toStdString());
    QCOMPARE(calls.size(), 1);
}

void TestConsoleModel::lineWithoutWaitingOperationDoesNothing()
{
    QStringList messages;
    ConsoleModel model;
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &messages)));
    // Even a well-formed triple brings neither a message nor an effect when nobody asked for one.
    model.lineEntered("1, 2, 3");
    model.lineEntered("");
    QVERIFY(messages.isEmpty());
}

void TestConsoleModel::requestEndsAnotherWaitingOperationFirst()
{
    QStringList calls;
    ConsoleModel model;
    auto first = probe("First", &calls);
    auto second = probe("Second", &calls);
    Core::Operations::Operation *waitingDuringEnd = nullptr;
    // Records who is registered at the moment the first operation is ended: it must still be the
    // first one, not its successor.
    first->onEnd = [&]() { waitingDuringEnd = model.getWaitingOperation(); };

    model.waitForEnter(first.get());
    // Repeating a request from the operation that already waits must not end it; only a request
    // from a different operation does.
    model.waitForEnter(first.get());
    QVERIFY(calls.isEmpty());

    Util::Vector4D target;
    bool entered = false;
    model.requestVector(second.get(), &target, &entered);
    QCOMPARE(calls, QStringList{"First end"});
    QCOMPARE(waitingDuringEnd, first.get());
    QCOMPARE(model.getWaitingOperation(), second.get());

    std::string text;
    auto third = probe("Third", &calls);
    model.requestText(third.get(), &text);
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    QCOMPARE(calls, (QStringList{"First end", "Second end"}));
}

// A cancelled Enter request must not resume the next operation that waits.
void TestConsoleModel::resetInputDropsTheEnterRequest()
{
    QStringList calls;
    QStringList messages;
    ConsoleModel model;
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &messages)));
    auto step = probe("Step", &calls);
    auto move = probe("Move", &calls);

    model.waitForEnter(step.get());
    model.resetInput();
    QVERIFY(!model.isWaitingForEnter());
    QCOMPARE(model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));

    Util::Vector4D target;
    bool entered = false;
    model.requestVector(move.get(), &target, &entered);
    // Both lines would resume the second operation if the earlier Enter request were still set:
    // the empty one as a bare Enter, the bad triple after its error message.
    model.lineEntered("");
    model.lineEntered("1 2 3");
    QVERIFY(calls.isEmpty());
    QCOMPARE(messages, QStringList{Invalid});
    QCOMPARE(model.getWaitingOperation(), move.get());
}

void TestConsoleModel::resumedOperationIsTakenOutBeforeItsProceed()
{
    QStringList calls;
    ConsoleModel model;
    auto op = probe("Move", &calls);
    Util::Vector4D target;
    bool entered = false;
    op->onProceed = [&]() {
        QCOMPARE(model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));
        // Asking again at once must not end the operation itself.
        model.requestVector(op.get(), &target, &entered);
    };
    model.waitForEnter(op.get());
    model.lineEntered("");
    QCOMPARE(calls, QStringList{"Move proceed"});
    // The request made inside proceed must still stand after lineEntered returns, so the model may
    // not clear its state once the operation has run.
    QCOMPARE(model.getWaitingOperation(), op.get());
    QCOMPARE(model.getInputMode(), ConsoleModel::VectorMode);
}

void TestConsoleModel::operationReleasedDuringItsOwnProceedLivesToItsEnd()
{
    QStringList calls;
    ConsoleModel model;
    ProbePointer owner = probe("Step", &calls);
    // The owner is empty after its reset, so the rest of the test needs this plain pointer to
    // reach the probe.
    ProbeOperation *raw = owner.get();
    // The only owner lets go (as the context does in operationEnded), then
    // the operation goes on touching itself.
    raw->onProceed = [&]() {
        model.resetInput();
        owner.reset();
        calls.append(QString::fromStdString(raw->getName()) + " still here");
    };
    model.waitForEnter(raw);
    model.lineEntered("");
    QCOMPARE(calls, (QStringList{"Step proceed", "Step still here", "Step destroyed"}));
}

void TestConsoleModel::operationGoneWithoutResetIsNeverCalled()
{
    QStringList calls;
    ConsoleModel model;
    {
        auto gone = probe("Gone", &calls);
        // The probe dies at the end of this block while still registered, without resetInput
        // having been called.
        model.waitForEnter(gone.get());
    }
    model.lineEntered("");
    auto next = probe("Next", &calls);
    // Registering a new operation must not try to end the vanished one, and the line that follows
    // must reach only the new one.
    model.waitForEnter(next.get());
    model.lineEntered("");
    QCOMPARE(calls, (QStringList{"Gone destroyed", "Next proceed"}));
}

void TestConsoleModel::messages()
{
    QStringList first;
    QStringList second;
    ConsoleModel model;
    // An empty pointer is added first, so the two recorders after it show that it does not disturb
    // the notifications.
    model.addObserver(boost::shared_ptr<Util::IObserver>());
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &first)));
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &second)));

    model.writeMessage("Move: Object(s) moved");
    // The empty message replaces the last one, yet adds no entry to either recorder's list.
    model.writeMessage("");
    QCOMPARE(model.getLastMessage(), std::string());
    QCOMPARE(first, QStringList{"Move: Object(s) moved"});
    QCOMPARE(second, first);
}

// The model uses no widgets, so a core application without a window system is enough.
QTEST_GUILESS_MAIN(TestConsoleModel)
#include "tst_consolemodel.moc"
