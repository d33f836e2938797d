/*
 * Drives the undo/redo stack of an operation context and compares the log its probes write with an
 * exact expected order. Operations and observers append to the same list, so a single comparison
 * shows what ran, who was told and when an operation was destroyed. Each test builds its own
 * Fixture, and most clear the log just before the step they check, so that setup calls don't
 * count.
 */
#include "Core/operationcontext.h"
#include "Core/undoredostack.h"
#include "probeoperations.h"
#include "recordingobservers.h"

#include <QtTest>

#include <boost/make_shared.hpp>

namespace {

// A context with observers on both sides of its stack that log their updates.
struct Fixture
{
    // The observers capture this, so a Fixture has to stay where it was built; a copy's callbacks
    // would write to the first one's log.
    Fixture() : stack(context.getUndoRedoStack())
    {
        stack.addUndoObserver(boost::make_shared<CallbackObserver>([this]() { log.append("undo observer"); }));
        stack.addRedoObserver(boost::make_shared<CallbackObserver>([this]() { log.append("redo observer"); }));
    }

    boost::shared_ptr<ProbeObjectOperation> make(const std::string &name)
    {
        return boost::make_shared<ProbeObjectOperation>(name, &log);
    }

    QString names() const
    {
        return QString("%1 | %2").arg(QString::fromStdString(stack.getUndoName()),
                                      QString::fromStdString(stack.getRedoName()));
    }

    // Declared first and so destroyed last: operations still held by the context log their
    // destruction here. The reference to the stack comes after the context it is taken from.
    QStringList log;
    Core::OperationContext context;
    Core::UndoRedoStack &stack;
};

} // namespace

class TestUndoRedoStack : public QObject
{
    Q_OBJECT

private slots:
    void freshStackHasNothingToDo();
    void pushUndoRedo();
    void undoResult_data();
    void undoResult();
    void pushAfterUndoReleasesTheRevertedOperation();
    void undoAndRedoCancelTheCurrentOperationFirst();
    void clearDropsBothSides();
};

void TestUndoRedoStack::freshStackHasNothingToDo()
{
    Fixture f;
    QCOMPARE(f.names(), QString(" | "));
    QVERIFY(!f.stack.undo());
    QVERIFY(!f.stack.redo());
    QVERIFY(f.log.isEmpty());
}

void TestUndoRedoStack::pushUndoRedo()
{
    Fixture f;
    f.stack.push(f.make("A"));
    f.stack.push(f.make("B"));
    QCOMPARE(f.names(), QString("B | "));
    // A push reports both sides, undo first, even when the redo side was empty before and after.
    QCOMPARE(f.log, (QStringList{"undo observer", "redo observer", "undo observer", "redo observer"}));

    f.log.clear();
    QVERIFY(f.stack.undo());
    // The operation runs before the observers hear of it, and the side that gains it is reported
    // before the side that loses it. Redo mirrors this below.
    QCOMPARE(f.log, (QStringList{"B undo", "redo observer", "undo observer"}));
    QCOMPARE(f.names(), QString("A | B"));
    QVERIFY(f.stack.undo());
    QCOMPARE(f.names(), QString(" | A"));

    f.log.clear();
    QVERIFY(f.stack.redo());
    QCOMPARE(f.log, (QStringList{"A redo", "undo observer", "redo observer"}));
    QCOMPARE(f.names(), QString("A | B"));
    QVERIFY(f.stack.redo());
    QCOMPARE(f.names(), QString("B | "));
    QVERIFY(!f.stack.redo());
}

void TestUndoRedoStack::undoResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("0 stays on the undo side") << 0 << "A | " << QStringList{"A undo", "undo observer"};
    QTest::newRow("1 moves to the redo side")
        << 1 << " | A" << QStringList{"A undo", "redo observer", "undo observer"};
    // The undo observer hears of the removal while the operation still exists; its destruction is
    // logged last.
    QTest::newRow("anything else drops it")
        << 2 << " | " << QStringList{"A undo", "undo observer", "A destroyed"};
}

void TestUndoRedoStack::undoResult()
{
    QFETCH(int, result);
    QFETCH(QString, names);
    QFETCH(QStringList, calls);

    Fixture f;
    {
        // The local pointer ends with this block and leaves the stack as the only owner. Held any
        // longer, it would keep "A destroyed" out of the log in the row with result 2.
        auto a = f.make("A");
        a->undoResult = result;
        f.stack.push(a);
    }
    f.log.clear();
    QVERIFY(f.stack.undo());
    QCOMPARE(f.log, calls);
    QCOMPARE(f.names(), names);
}

void TestUndoRedoStack::pushAfterUndoReleasesTheRevertedOperation()
{
    Fixture f;
    f.stack.push(f.make("A"));
    f.stack.undo();
    f.log.clear();
    f.stack.push(f.make("B"));
    // A was on the redo side, and the new push releases it before either observer is told.
    QCOMPARE(f.log, (QStringList{"A destroyed", "undo observer", "redo observer"}));
    QCOMPARE(f.names(), QString("B | "));
}

void TestUndoRedoStack::undoAndRedoCancelTheCurrentOperationFirst()
{
    Fixture f;
    // A cancelled probe reports itself back to the context, which then lets go of it; that is
    // where "Step destroyed" comes from.
    f.context.setOperationFactory(probeFactory("Step", &f.log, [&f](ProbeOperation *raw) {
        raw->onCancel = [&f, raw]() { f.context.operationCanceled(raw); };
    }));
    f.stack.push(f.make("A"));

    f.context.activateOperation(13);
    f.log.clear();
    f.stack.undo();
    QCOMPARE(f.log, (QStringList{"Step cancel", "Step destroyed", "A undo", "redo observer", "undo observer"}));
    QVERIFY(!f.context.getCurrentOperation());

    f.context.activateOperation(13);
    f.log.clear();
    f.stack.redo();
    QCOMPARE(f.log, (QStringList{"Step cancel", "Step destroyed", "A redo", "undo observer", "redo observer"}));
}

void TestUndoRedoStack::clearDropsBothSides()
{
    Fixture f;
    f.stack.push(f.make("A"));
    f.stack.push(f.make("B"));
    f.stack.undo();
    f.log.clear();
    QVERIFY(f.stack.clear());
    // After the undo, B is on the redo side and A on the undo side, so the redo side is emptied
    // and reported first.
    QCOMPARE(f.log, (QStringList{"B destroyed", "A destroyed", "redo observer", "undo observer"}));
    QCOMPARE(f.names(), QString(" | "));

    // Nothing left to drop: the observers still hear of it.
    f.log.clear();
    QVERIFY(!f.stack.clear());
    QCOMPARE(f.log, (QStringList{"redo observer", "undo observer"}));
}

QTEST_GUILESS_MAIN(TestUndoRedoStack)
#include "tst_undoredostack.moc"
