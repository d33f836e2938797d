/*
 * Checks how the operation context hands control from one operation to the next, using probe
 * operations that write their calls and their destruction to a log. Activation cancels and
 * releases the current operation, asks the factory for a new one and lets it proceed; the
 * operation later reports its end back to the context. That report clears the current operation
 * and the selection, notifies the update observers and, for an object operation that ended
 * normally, adds an undo entry. The order of log lines is the main evidence, so tests clear the
 * log after their setup.
 */
#include "Core/Operations/cellvolumestatetable.h"
#include "Core/operationcontext.h"
#include "probeoperations.h"
#include "recordingobservers.h"
#include "testobject.h"

#include <QtTest>

#include <boost/make_shared.hpp>

using Core::OperationContext;

namespace {

// A context whose factory makes probes that record their cancel with the
// context; id 2 makes an object operation, ids 1 and 3 plain ones, others nothing.
struct Fixture
{
    // The factory's function keeps a pointer to this fixture, so a fixture must stay where it was
    // built and not be copied.
    Fixture()
    {
        context.setOperationFactory(boost::make_shared<FunctionFactory>(
            [this](unsigned id) -> boost::shared_ptr<Core::Operations::Operation> {
                log.append(QString("create %1").arg(id));
                if (id == 2)
                    return recording(boost::make_shared<ProbeObjectOperation>("Object", &log, 2));
                if (id == 1 || id == 3)
                    return recording(boost::make_shared<ProbeOperation>(id == 1 ? "Plain" : "Other", &log, int(id)));
                return boost::shared_ptr<Core::Operations::Operation>();
            }));
        context.getUpdateObservers().push_back(updates);
    }

    template <class T>
    boost::shared_ptr<T> recording(const boost::shared_ptr<T> &op)
    {
        // The handler is stored in the operation itself, so it takes a raw pointer. A shared one
        // would make the operation own itself, and its "destroyed" line would never be logged.
        T *raw = op.get();
        op->onCancel = [this, raw]() { context.operationCanceled(raw); };
        return op;
    }

    QStringList log;
    boost::shared_ptr<CountingObserver> updates = boost::make_shared<CountingObserver>();
    // Declared last so that it is destroyed first: operations it still holds write to the log as
    // they go.
    OperationContext context;
};

} // namespace

class TestOperationContext : public QObject
{
    Q_OBJECT

private slots:
    void activationCancelsTheCurrentOperationFirst();
    void idsThatCreateNothingOnlyCancel_data();
    void idsThatCreateNothingOnlyCancel();
    void withoutFactoryActivationOnlyCancels();
    void recordingAnEnd_data();
    void recordingAnEnd();
    void callsFromAnOperationThatIsNotCurrentChangeNothing();
    void operationReleasedInItsOwnCallLivesUntilTheCallReturns();
    void cellsChangedOutsideUndoEmptiesBothStacks_data();
    void cellsChangedOutsideUndoEmptiesBothStacks();
    void stateTable();
};

void TestOperationContext::activationCancelsTheCurrentOperationFirst()
{
    Fixture f;
    f.context.activateOperation(1);
    QCOMPARE(f.log, (QStringList{"create 1", "Plain proceed"}));
    f.log.clear();
    f.context.activateOperation(3);
    // The old operation is not only cancelled but destroyed before the factory is asked, so the
    // two are never alive together.
    QCOMPARE(f.log, (QStringList{"Plain cancel", "Plain destroyed", "create 3", "Other proceed"}));
    QCOMPARE(f.context.getCurrentOperation()->getName(), std::string("Other"));
}

void TestOperationContext::idsThatCreateNothingOnlyCancel_data()
{
    QTest::addColumn<unsigned>("id");
    // The fixture's factory returns null for these ids. The context learns that only after it has
    // cancelled the running operation, so the old one is gone although nothing takes its place.
    for (unsigned id : {0u, 5u, 21u, 25u, 31u, 999u, 1001u})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestOperationContext::idsThatCreateNothingOnlyCancel()
{
    QFETCH(unsigned, id);
    Fixture f;
    f.context.activateOperation(1);
    f.log.clear();
    f.context.activateOperation(id);
    QCOMPARE(f.log, (QStringList{"Plain cancel", "Plain destroyed", QString("create %1").arg(id)}));
    QVERIFY(!f.context.getCurrentOperation());
}

void TestOperationContext::withoutFactoryActivationOnlyCancels()
{
    OperationContext context;
    // With no factory set, the call must return without trying to create anything.
    context.activateOperation(7);
    QVERIFY(!context.getCurrentOperation());
}

void TestOperationContext::recordingAnEnd_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<QString>("redoName");

    // Before each row the stack holds "Earlier" on its redo side.
    QTest::newRow("object operation ends") << 2u << "ended" << "Object" << "";
    QTest::newRow("plain operation ends") << 1u << "ended" << "" << "Earlier";
    QTest::newRow("object operation cancelled") << 2u << "canceled" << "" << "Earlier";
    QTest::newRow("object operation ends outside undo") << 2u << "outside undo" << "" << "Earlier";
    QTest::newRow("plain operation ends outside undo") << 1u << "outside undo" << "" << "Earlier";
}

void TestOperationContext::recordingAnEnd()
{
    QFETCH(unsigned, id);
    QFETCH(QString, finish);
    QFETCH(QString, undoName);
    QFETCH(QString, redoName);

    Fixture f;
    // Pushing and undoing one entry fills the redo side, which shows whether the end touched the
    // stack even where no undo name appears.
    f.context.getUndoRedoStack().push(boost::make_shared<ProbeObjectOperation>("Earlier", &f.log));
    f.context.getUndoRedoStack().undo();

    auto object = boost::make_shared<TestObject>();
    f.context.getDocument().addObject(object);
    object->setSelected(true);
    // A selection is set up so that its clearing can be seen.
    f.context.getViewInputState().setSelectedObjects({object});

    f.context.activateOperation(id);
    // This reference keeps the operation alive while the context lets go of its own; the calls
    // below pass only a raw pointer.
    const auto current = f.context.getCurrentOperation();
    // Only the difference counts, since the activation may already have notified the observer.
    // Each way of finishing must notify exactly once.
    const int updatesBefore = f.updates->count;
    if (finish == "ended")
        f.context.operationEnded(current.get());
    else if (finish == "canceled")
        f.context.operationCanceled(current.get());
    else
        f.context.operationEndedOutsideUndo(current.get());

    QVERIFY(!f.context.getCurrentOperation());
    QCOMPARE(f.updates->count, updatesBefore + 1);
    QVERIFY(f.context.getViewInputState().getSelectedObjects().empty());
    QCOMPARE(QString::fromStdString(f.context.getUndoRedoStack().getUndoName()), undoName);
    QCOMPARE(QString::fromStdString(f.context.getUndoRedoStack().getRedoName()), redoName);
}

void TestOperationContext::callsFromAnOperationThatIsNotCurrentChangeNothing()
{
    Fixture f;
    f.context.activateOperation(1);
    const auto current = f.context.getCurrentOperation();
    // An object operation is used on purpose: if the context took its end for that of the current
    // one, "Stray" would appear as the undo name.
    auto stray = boost::make_shared<ProbeObjectOperation>("Stray", &f.log);
    auto object = boost::make_shared<TestObject>();
    f.context.getViewInputState().setSelectedObjects({object});
    const int updatesBefore = f.updates->count;

    f.context.operationEnded(stray.get());
    f.context.operationCanceled(stray.get());
    f.context.operationEndedOutsideUndo(stray.get());
    // Null is not the current operation either, and must be ignored in the same way.
    f.context.operationEnded(nullptr);

    QCOMPARE(f.context.getCurrentOperation(), current);
    QCOMPARE(f.updates->count, updatesBefore);
    QCOMPARE(f.context.getViewInputState().getSelectedObjects().size(), size_t(1));
    QCOMPARE(f.context.getUndoRedoStack().getUndoName(), std::string());
}

// The context holds its own reference while it calls in, so an operation that
// records its end from proceed or cancel may still touch itself afterwards.
void TestOperationContext::operationReleasedInItsOwnCallLivesUntilTheCallReturns()
{
    Fixture f;
    // Reads the name from the operation after it has reported its end, which works only while the
    // object still exists.
    const auto stillHere = [&f](ProbeOperation *raw) {
        f.log.append(QString::fromStdString(raw->getName()) + " still here");
    };
    f.context.setOperationFactory(probeFactory("Quick", &f.log, [&f, stillHere](ProbeOperation *raw) {
        raw->onProceed = [&f, raw, stillHere]() {
            // This drops the context's hold on the operation whose handler is still running. The
            // handler and what it captured live inside that operation, so without a second
            // reference they would be gone before the next line.
            f.context.operationEnded(raw);
            stillHere(raw);
        };
        raw->onCancel = [&f, raw, stillHere]() {
            f.context.operationCanceled(raw);
            stillHere(raw);
        };
    }));
    f.context.activateOperation(1);
    // "destroyed" comes after "still here", so the last reference goes only once proceed has
    // returned.
    QCOMPARE(f.log, (QStringList{"Quick proceed", "Quick still here", "Quick destroyed"}));

    // The same through a cancel: make one current that does not end in proceed.
    f.log.clear();
    // No proceed handler is set this time, so the operation stays current until it is cancelled.
    f.context.setOperationFactory(probeFactory("Waiting", &f.log, [&f, stillHere](ProbeOperation *raw) {
        raw->onCancel = [&f, raw, stillHere]() {
            f.context.operationCanceled(raw);
            stillHere(raw);
        };
    }));
    f.context.activateOperation(1);
    f.context.cancelCurrentOperation();
    QCOMPARE(f.log, (QStringList{"Waiting proceed", "Waiting cancel", "Waiting still here",
                                 "Waiting destroyed"}));
    QVERIFY(!f.context.getCurrentOperation());
}

// The user hears of the clearing only when it drops an entry.
void TestOperationContext::cellsChangedOutsideUndoEmptiesBothStacks_data()
{
    QTest::addColumn<int>("pushed");
    QTest::addColumn<int>("undone");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("said");
    // Two entries are pushed, A then B, and one undo moves B to the redo side. The expected order
    // shows that the redo side is emptied first.
    QTest::newRow("both sides") << 2 << 1 << QStringList{"B destroyed", "A destroyed"} << true;
    QTest::newRow("undo side only") << 1 << 0 << QStringList{"A destroyed"} << true;
    QTest::newRow("redo side only") << 1 << 1 << QStringList{"A destroyed"} << true;
    QTest::newRow("both empty") << 0 << 0 << QStringList() << false;
}

void TestOperationContext::cellsChangedOutsideUndoEmptiesBothStacks()
{
    QFETCH(int, pushed);
    QFETCH(int, undone);
    QFETCH(QStringList, dropped);
    QFETCH(bool, said);
    Fixture f;
    QStringList console;
    f.context.getConsoleModel().addObserver(boost::make_shared<ConsoleRecorder>(&f.context.getConsoleModel(), &console));
    auto &stack = f.context.getUndoRedoStack();
    stack.addUndoObserver(boost::make_shared<CallbackObserver>([&f]() { f.log.append("undo observer"); }));
    stack.addRedoObserver(boost::make_shared<CallbackObserver>([&f]() { f.log.append("redo observer"); }));
    for (int i = 0; i < pushed; ++i)
        stack.push(boost::make_shared<ProbeObjectOperation>(std::string(1, char('A' + i)), &f.log));
    for (int i = 0; i < undone; ++i)
        stack.undo();
    // The pushes and undos above also call the observers, so the log is cleared to leave only what
    // the clearing itself causes.
    f.log.clear();

    f.context.cellsChangedOutsideUndo("Planarization");

    QCOMPARE(stack.getUndoName(), std::string());
    QCOMPARE(stack.getRedoName(), std::string());
    // The stack is the sole owner of its entries, so dropping one logs its destruction. Both
    // observers are told after both sides are empty, and also when there was nothing to drop.
    QCOMPARE(f.log, dropped + QStringList({"redo observer", "undo observer"}));
    // The text passed in becomes the start of the console line.
    const QStringList line{"Planarization: This step cannot be undone; the undo history was cleared."};
    QCOMPARE(console, said ? line : QStringList());
    QVERIFY(!stack.undo());
    QVERIFY(!stack.redo());
}

void TestOperationContext::stateTable()
{
    OperationContext context;
    Core::Operations::CellVolumeStateTable &table = context.getCellVolumeStateTable();
    // An id the table has never heard of counts as stale, so a lattice is taken as current only
    // after someone has said so.
    QVERIFY(table.isSiLatticeStale(4));
    table.setSiLatticeStale(false, 4);
    table.setSiLatticeStale(false, 9);
    QVERIFY(!table.isSiLatticeStale(4));
    table.setSiLatticeStale(true, 4);
    QVERIFY(table.isSiLatticeStale(4));
    // The flags are kept per id: marking 4 again leaves 9 alone.
    QVERIFY(!table.isSiLatticeStale(9));
    table.clear();
    // Clearing forgets that 9 was up to date, which brings it back to the stale default.
    QVERIFY(table.isSiLatticeStale(9));
}

// Nothing here opens a window, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestOperationContext)
#include "tst_operationcontext.moc"
