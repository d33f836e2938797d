/*
 * Checks how the console model hands an entered line to the operation waiting for it. A test
 * registers a request for a vector, a text or a bare Enter, feeds in a line, and compares the
 * targets, the waiting operation and two shared lists: the calls made on the probes and the
 * messages written. The requests pass raw pointers, so several tests also fix what happens when an
 * operation is replaced, released or destroyed while the model knows it. Because probes log their
 * end and destruction too, one list comparison proves both the order of calls and the absence of
 * others.
 */
#include "UI/Console/consolemodel.h"
#include "Util/vector4d.h"
#include "probeoperations.h"
#include "recordingobservers.h"

#include <QtTest>

#include <boost/shared_ptr.hpp>

using Ui::Console::ConsoleModel;

namespace {

const QString Invalid = "Invalid entry. Enter the x, y, z coordinates.";

typedef boost::shared_ptr<ProbeOperation> ProbePointer;

// A console whose messages are recorded, and probes that log their calls.
struct Console
{
    // The recorder writes into the messages list through a pointer, which is valid here because
    // the members are built before this body runs.
    Console() { model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &messages))); }

    // Probes log into the calls list even when destroyed, so a probe must not outlive its Console.
    // The tests ensure this by declaring the Console first.
    ProbePointer probe(const std::string &name) { return ProbePointer(new ProbeOperation(name, &calls)); }

    // Both lists stand before the model so that they are destroyed after it and after the
    // observers it holds.
    QStringList calls;
    QStringList messages;
    ConsoleModel model;
};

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
    // Reading stops at the missing comma, but x has already been stored: a rejected line can still
    // change the target.
    QTest::newRow("no commas") << "1 2 3" << false << 1.0 << 9.0 << 9.0;
    QTest::newRow("fourth value ignored") << "1,2,3,4" << true << 1.0 << 2.0 << 3.0;
    QTest::newRow("two values") << "1,2" << false << 1.0 << 2.0 << 9.0;
    QTest::newRow("no number") << "abc" << false << 9.0 << 9.0 << 9.0;
    // Blanks and tabs may stand on either side of a comma, and text after the third number is
    // ignored.
    QTest::newRow("white space and trailing text") << "  3 ,\t4,5 cells" << true << 3.0 << 4.0 << 5.0;
    // A decimal comma splits the number: 1,5 gives x = 1 and y = 5, then 2 becomes z and the 3 is
    // dropped.
    QTest::newRow("point is the decimal separator") << "1,5, 2, 3" << true << 1.0 << 5.0 << 2.0;
    QTest::newRow("exponent") << "1.5e1, -0.25, 2" << true << 15.0 << -0.25 << 2.0;
    // The comma follows 1 and 150 blanks, so it is the 152nd character. Blanks before a comma are
    // otherwise accepted, which leaves the distance as the cause of the rejection.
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

    Console c;
    auto op = c.probe("Move");
    Util::Vector4D target(9.0, 9.0, 9.0, 7.0);
    // Starts as true so that the check below proves the request itself sets it to false.
    bool entered = true;
    c.model.requestVector(op.get(), &target, &entered);
    QCOMPARE(entered, false);

    c.model.lineEntered(line.toStdString());

    QCOMPARE(target.x, x);
    QCOMPARE(target.y, y);
    QCOMPARE(target.z, z);
    QCOMPARE(target.w, 7.0);
    QCOMPARE(entered, accepted);
    // An accepted line ends the request and resumes the operation. A rejected one leaves the
    // request in place, so the user can simply type the triple again.
    if (accepted) {
        QCOMPARE(c.calls, QStringList{"Move proceed"});
        QVERIFY(c.messages.isEmpty());
        QCOMPARE(c.model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));
        QCOMPARE(c.model.getInputMode(), ConsoleModel::NoMode);
    } else {
        QVERIFY(c.calls.isEmpty());
        QCOMPARE(c.messages, QStringList{Invalid});
        QCOMPARE(c.model.getWaitingOperation(), op.get());
        QCOMPARE(c.model.getInputMode(), ConsoleModel::VectorMode);
    }
}

void TestConsoleModel::unreadableTripleResumesAnOperationThatAlsoWaitsForEnter()
{
    Console c;
    auto op = c.probe("Move");
    Util::Vector4D target;
    bool entered = false;
    c.model.requestVector(op.get(), &target, &entered);
    c.model.waitForEnter(op.get());

    // One line serves both requests: as a vector it fails and writes the message, as an Enter it
    // resumes the operation. The flag stays false, which is how the operation can tell that it got
    // no vector.
    c.model.lineEntered("1 2 3");
    QCOMPARE(c.messages, QStringList{Invalid});
    QCOMPARE(c.calls, QStringList{"Move proceed"});
    QCOMPARE(entered, false);
    QCOMPARE(c.model.isWaitingForEnter(), false);

    // An empty line is a bare Enter as well; without the Enter request it has no effect.
    c.calls.clear();
    c.model.requestVector(op.get(), &target, &entered);
    c.model.lineEntered("");
    QVERIFY(c.calls.isEmpty());
    c.model.waitForEnter(op.get());
    c.model.lineEntered("");
    QCOMPARE(c.calls, QStringList{"Move proceed"});
    // Still the one message from the first line: an empty line is not reported as an invalid
    // triple.
    QCOMPARE(c.messages, QStringList{Invalid});
}

void TestConsoleModel::textRequest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("alsoWaitsForEnter");
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole line copied") << " 12 n, x " << false << true << " 12 n, x ";
    // An empty line leaves both the text and the request untouched, so the operation goes on
    // waiting.
    QTest::newRow("empty line does not answer") << "" << false << false << "before";
    QTest::newRow("empty line with an Enter request") << "" << true << true << "before";
}

void TestConsoleModel::textRequest()
{
    QFETCH(QString, line);
    QFETCH(bool, alsoWaitsForEnter);
    QFETCH(bool, resumed);
    QFETCH(QString, text);

    Console c;
    auto op = c.probe("Select volumes");
    std::string target = "before";
    c.model.requestText(op.get(), &target);
    if (alsoWaitsForEnter)
        c.model.waitForEnter(op.get());
    c.model.lineEntered(line.toStdString());

    QCOMPARE(QString::fromStdString(target), text);
    QCOMPARE(c.calls, resumed ? QStringList{"Select volumes proceed"} : QStringList());
    // The model must have nobody waiting exactly when the operation was resumed.
    QCOMPARE(c.model.getWaitingOperation() == nullptr, resumed);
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
    Console c;
    auto op = c.probe("Isotropic Deposition");
    c.model.waitForEnter(op.get());
    // An Enter request is kept apart from the input mode, which is why it can be combined with a
    // vector or text request.
    QCOMPARE(c.model.getInputMode(), ConsoleModel::NoMode);
    c.model.lineEntered(line.toStdString());
    QCOMPARE(c.calls, QStringList{"Isotropic Deposition proceed"});
    QVERIFY(!c.model.isWaitingForEnter());
    // Enter answered once: the next line finds nobody waiting.
    c.model.lineEntered(line.toStdString());
    QCOMPARE(c.calls.size(), 1);
}

void TestConsoleModel::lineWithoutWaitingOperationDoesNothing()
{
    Console c;
    // Even a readable triple is dropped without a message when no operation has asked for one.
    c.model.lineEntered("1, 2, 3");
    c.model.lineEntered("");
    QVERIFY(c.messages.isEmpty());
}

void TestConsoleModel::requestEndsAnotherWaitingOperationFirst()
{
    Console c;
    auto first = c.probe("First");
    auto second = c.probe("Second");
    Core::Operations::Operation *waitingDuringEnd = nullptr;
    first->onEnd = [&]() { waitingDuringEnd = c.model.getWaitingOperation(); };

    c.model.waitForEnter(first.get());
    // Asking again from the same operation must not end it; only a request from a different one
    // does.
    c.model.waitForEnter(first.get());
    QVERIFY(c.calls.isEmpty());

    Util::Vector4D target;
    bool entered = false;
    // The first operation waits for Enter and the second asks for a vector, so the handover works
    // across kinds of request.
    c.model.requestVector(second.get(), &target, &entered);
    QCOMPARE(c.calls, QStringList{"First end"});
    // The old operation is still registered while its end runs; the new one takes its place
    // afterwards.
    QCOMPARE(waitingDuringEnd, first.get());
    QCOMPARE(c.model.getWaitingOperation(), second.get());

    std::string text;
    auto third = c.probe("Third");
    c.model.requestText(third.get(), &text);
    QCOMPARE(c.calls, (QStringList{"First end", "Second end"}));
}

// A cancelled Enter request must not resume the next operation that waits.
void TestConsoleModel::resetInputDropsTheEnterRequest()
{
    Console c;
    auto step = c.probe("Step");
    auto move = c.probe("Move");

    c.model.waitForEnter(step.get());
    c.model.resetInput();
    QVERIFY(!c.model.isWaitingForEnter());
    QCOMPARE(c.model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));

    Util::Vector4D target;
    bool entered = false;
    c.model.requestVector(move.get(), &target, &entered);
    // If the Enter request had survived the reset, this empty line would resume the second
    // operation, and so would the unreadable triple after it.
    c.model.lineEntered("");
    c.model.lineEntered("1 2 3");
    QVERIFY(c.calls.isEmpty());
    QCOMPARE(c.messages, QStringList{Invalid});
    QCOMPARE(c.model.getWaitingOperation(), move.get());
}

void TestConsoleModel::resumedOperationIsTakenOutBeforeItsProceed()
{
    Console c;
    auto op = c.probe("Move");
    Util::Vector4D target;
    bool entered = false;
    // A failing QCOMPARE returns only from this lambda, so the new request would then be missing
    // and the checks after lineEntered() would fail too.
    op->onProceed = [&]() {
        QCOMPARE(c.model.getWaitingOperation(), static_cast<Core::Operations::Operation *>(nullptr));
        // Asking again at once must not end the operation itself.
        c.model.requestVector(op.get(), &target, &entered);
    };
    c.model.waitForEnter(op.get());
    c.model.lineEntered("");
    QCOMPARE(c.calls, QStringList{"Move proceed"});
    // The request made inside proceed has to survive the return to the model, so the model must
    // not clear its state after the call.
    QCOMPARE(c.model.getWaitingOperation(), op.get());
    QCOMPARE(c.model.getInputMode(), ConsoleModel::VectorMode);
}

void TestConsoleModel::operationReleasedDuringItsOwnProceedLivesToItsEnd()
{
    Console c;
    ProbePointer owner = c.probe("Step");
    // Kept because the owner is null once it is reset, while the lambda still needs the operation.
    ProbeOperation *raw = owner.get();
    // The only owner lets go (as the context does in operationEnded), then
    // the operation goes on touching itself.
    raw->onProceed = [&]() {
        c.model.resetInput();
        owner.reset();
        c.calls.append(QString::fromStdString(raw->getName()) + " still here");
    };
    c.model.waitForEnter(raw);
    c.model.lineEntered("");
    // The destruction comes last, so something other than the owner keeps the operation alive
    // until its proceed has returned.
    QCOMPARE(c.calls, (QStringList{"Step proceed", "Step still here", "Step destroyed"}));
}

void TestConsoleModel::operationGoneWithoutResetIsNeverCalled()
{
    Console c;
    {
        // The probe dies at the end of this block while still registered, which shows that a
        // waiting operation is not kept alive by the model.
        auto gone = c.probe("Gone");
        c.model.waitForEnter(gone.get());
    }
    c.model.lineEntered("");
    auto next = c.probe("Next");
    // A new request normally ends the previous operation; here that one no longer exists, and the
    // list must hold no end call for it.
    c.model.waitForEnter(next.get());
    c.model.lineEntered("");
    QCOMPARE(c.calls, (QStringList{"Gone destroyed", "Next proceed"}));
}

void TestConsoleModel::messages()
{
    QStringList first;
    QStringList second;
    ConsoleModel model;
    // A null observer must not disturb the two real ones added after it.
    model.addObserver(boost::shared_ptr<Util::IObserver>());
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &first)));
    model.addObserver(boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&model, &second)));

    model.writeMessage("Move: Object(s) moved");
    model.writeMessage("");
    // The empty message replaces the last one, yet adds no entry to either list.
    QCOMPARE(model.getLastMessage(), std::string());
    QCOMPARE(first, QStringList{"Move: Object(s) moved"});
    QCOMPARE(second, first);
}

// The model needs no widgets, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestConsoleModel)
#include "tst_consolemodel.moc"
