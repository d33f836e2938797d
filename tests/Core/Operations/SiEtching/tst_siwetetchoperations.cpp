/*
 * Runs the two silicon wet etching steps through a TestWindow and checks what each leaves behind
 * in the volume, the log, the undo stack and the lattice state table. A test puts a masked silicon
 * volume into the window's document, starts a step by its id with activateOperation(), and a
 * DialogDriver set up beforehand answers the depth dialog while that call runs. Most tests are
 * data driven with one row per step, so both steps have to behave alike apart from the name in
 * their log lines. The dialog itself is checked on its own, without a window.
 */
#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"
#include "Core/Operations/cellvolumestatetable.h"
#include "Core/Operations/SiEtching/continouswetetchoperation.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/silattice.h"
#include "UI/Observers/atomicsibcaetchobserver.h"
#include "UI/Observers/ccawetetchingobserver.h"
#include "UI/Operations/bcaetchingdialog.h"

#include "cellvolumes.h"
#include "debuglines.h"
#include "memorylimit.h"
#include "testwindow.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QtTest>

#include <boost/make_shared.hpp>

using namespace Core::Operations;
using Ui::Operations::BCAEtchingDialog;

namespace {

// Pairs each step's id with a maker for the operation and its observer. The ids have to be the
// ones the tests pass to activateOperation(), since the window is given no other steps.
std::map<unsigned, StepMaker> wetEtchSteps()
{
    return {{OperationIds::BCAWetEtching, withObserver<AtomisticSiWetEtchingOperation, Ui::Observers::AtomicSiBCAEtchObserver>()},
            {OperationIds::ContinuousWetEtching, withObserver<ContinousWetEtchOperation, Ui::Observers::CCAWetEtchingObserver>()}};
}

VolumePtr addSelected(TestWindow &w, const VolumePtr &volume)
{
    // The volume is added before it is selected, and it is returned so that a test can build, add,
    // select and keep it in one expression.
    w.addVolume(volume);
    w.select(volume);
    return volume;
}

// An undoable step on another volume, so that a step that changes cells outside the records shows.
void depositOxideBeside(TestWindow &w, const VolumePtr &etched)
{
    // A separate 4 × 4 × 4 volume with two silicon layers, so the deposition never touches the
    // cells of the etched one.
    const VolumePtr volume = makeCellVolume(4, 4, 4, [](int, int, int z) { return z < 2 ? 1 : 0; });
    w.context.getDocument().addObject(volume);
    auto op = boost::make_shared<IsotropicFilmDepositionOperation>(&w.context);
    // The deposition is to work on the new volume, so the selection moves there first and goes
    // back to the etched volume at the end; the caller's next activateOperation() then finds the
    // etched one selected.
    w.context.getViewInputState().setSelectedObjects({volume});
    op->proceed();
    op->setThickness(1.0f);
    op->setMaterial(3);
    op->end();
    // Ended outside activation, so the context did not record it.
    w.context.getUndoRedoStack().push(op);
    w.context.getViewInputState().setSelectedObjects({etched});
}

// Silicon below z = 4 under an oxide layer with an opening of 4 × 4.
VolumePtr maskedSilicon()
{
    // That makes 12 · 12 · 4 = 576 silicon cells and 144 − 16 = 128 oxide cells. The opening is
    // the one place where silicon borders on empty cells, so an etch has to start there.
    return makeCellVolume(12, 12, 8, [](int x, int y, int z) {
        if (z < 4)
            return 1;
        if (z == 4)
            return x >= 4 && x < 8 && y >= 4 && y < 8 ? 0 : 3;
        return 0;
    });
}

} // namespace

class TestSiWetEtchOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test, so the debug lines are switched on by the
        // time etches() counts them.
        enableDebugLines({"kelvane.process"});
        dropUncollectedDebugLines();
    }

    void dialog()
    {
        BCAEtchingDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Wet Etching Options"));
        QCOMPARE(dialog.size(), QSize(250, 134));
        // The lookup goes by object name and gives null when no such child exists; the QVERIFY
        // leaves the test before the pointer is used.
        auto *depth = dialog.findChild<QDoubleSpinBox *>("dbxEtchDepth");
        QVERIFY(depth);
        QCOMPARE(depth->decimals(), 4);
        QCOMPARE(depth->minimum(), 0.0);
        QCOMPARE(depth->maximum(), 1e9);
        // QDoubleSpinBox rounds its value and range to decimals(), but not its step, so a step
        // with six decimals can stand beside a display of four.
        QCOMPARE(depth->singleStep(), 0.353552);
        QCOMPARE(depth->suffix(), QString(" units"));
        QCOMPARE(dialog.etchDepth(), 10.0);
        const QString help = "Set the depth of the etching. This is how far down the (100) plane on the surface "
                             "will be etched.";
        auto *label = dialog.findChild<QLabel *>("label");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Etch Depth"));
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(depth)}) {
            QCOMPARE(w->toolTip(), help);
            QCOMPARE(w->statusTip(), help);
            QCOMPARE(w->whatsThis(), help);
        }
        // etchDepth() follows the spin box at once, without the dialog being accepted first.
        depth->setValue(2.5);
        QCOMPARE(dialog.etchDepth(), 2.5);
    }

    void etches_data()
    {
        // Column names and types have to match the QFETCH calls. latticeThatCannotBeBuilt() takes
        // its rows from here too, so a new column or row affects both tests.
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("bca") << OperationIds::BCAWetEtching << "BCA Wet Etch";
        QTest::newRow("cca") << OperationIds::ContinuousWetEtching << "Continuous Wet Etch";
    }
    void etches()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, name);
        TestWindow w(wetEtchSteps());
        auto v = addSelected(w, maskedSilicon());
        depositOxideBeside(w, v);
        // Guards the later check for an empty undo name, which would prove nothing if the stack
        // had been empty from the start.
        QVERIFY(!w.context.getUndoRedoStack().getUndoName().empty());
        const int silicon = countMaterial(v, 1);
        // Stays alive through both etches, so the counts further down are totals over the two
        // runs.
        DebugLines debug;
        {
            // The driver has to exist before activateOperation(), because the dialog is answered
            // inside that call. The block ends its life before the second etch sets up another
            // driver.
            DialogDriver<BCAEtchingDialog> driver([](BCAEtchingDialog *d) {
                d->findChild<QDoubleSpinBox *>()->setValue(3.0);
                d->accept();
            });
            w.context.activateOperation(id);
            QCOMPARE(driver.answered, 1);
        }
        // Just the last three lines are compared, so whatever the setup logged earlier does not
        // matter. Their order counts: the notice about the undo history comes before the step
        // reports its end.
        QCOMPARE(w.log.mid(w.log.size() - 3),
                 QStringList({name + ": Cell volume selected.",
                              name + ": This step cannot be undone; the undo history was cleared.",
                              name + ": Operation finished."}));
        // The step ends by itself once the dialog is accepted; no further call from the test is
        // needed.
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(countMaterial(v, 1) < silicon);
        QVERIFY(v->getSiLattice());
        // The state table is keyed by the volume's id. A lattice that exists but counts as stale
        // would not do, so both are checked.
        QVERIFY(!w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        // Not undoable, and the cells changed behind the records.
        QCOMPARE(w.context.getUndoRedoStack().getUndoName(), std::string());
        QCOMPARE(debug.count("Time to allocate Si structure "), 1);
        QCOMPARE(debug.count("Total time to allocate and run "), 1);
        QCOMPARE(debug.count("Time to build rendered structrure "), 1);

        // The second etch reuses the lattice.
        const auto lattice = v->getSiLattice();
        // Selected again so that the second run does not depend on what the first one left in the
        // selection.
        w.context.getViewInputState().setSelectedObjects({v});
        {
            DialogDriver<BCAEtchingDialog> driver([](BCAEtchingDialog *d) { d->accept(); });
            w.context.activateOperation(id);
        }
        QCOMPARE(w.log.last(), name + ": Operation finished.");
        // It must be the very lattice of the first run, and the count of allocation lines, a total
        // over both runs, has to stay at one.
        QVERIFY(v->getSiLattice() == lattice);
        QCOMPARE(debug.count("Time to allocate Si structure "), 1);
    }

    // With nothing selected the document's only object is taken when it is a
    // cell volume; with two objects, or an only object that is no volume, the
    // step asks or waits.
    void takesTheOnlyVolume_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("volumes");
        QTest::addColumn<bool>("taken");
        QTest::newRow("bca, one volume") << OperationIds::BCAWetEtching << "BCA Wet Etch" << 1 << true;
        QTest::newRow("cca, one volume") << OperationIds::ContinuousWetEtching << "Continuous Wet Etch" << 1 << true;
        QTest::newRow("bca, two volumes") << OperationIds::BCAWetEtching << "BCA Wet Etch" << 2 << false;
        QTest::newRow("cca, no object") << OperationIds::ContinuousWetEtching << "Continuous Wet Etch" << 0 << false;
    }
    void takesTheOnlyVolume()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, name);
        QFETCH(int, volumes);
        QFETCH(bool, taken);
        TestWindow w(wetEtchSteps());
        // The volumes go straight into the document and are not selected, so the step starts with
        // an empty selection.
        for (int i = 0; i < volumes; ++i)
            w.context.getDocument().addObject(maskedSilicon());
        // Declared before the driver whose callback refers to it, so it outlives the driver.
        int dialogs = 0;
        DialogDriver<BCAEtchingDialog> driver([&](BCAEtchingDialog *d) {
            ++dialogs;
            d->reject();
        });
        w.context.activateOperation(id);
        if (taken) {
            // The first line is the one of interest, because rejecting the dialog may add others
            // after it.
            QCOMPARE(w.log.first(), name + ": Cell volume selected.");
            QCOMPARE(dialogs, 1);
            QVERIFY(!w.context.getSelection().isSelectionMode());
        } else {
            QCOMPARE(w.log, QStringList{name + ": Select a cell volume and press Enter/Return."});
            QCOMPARE(dialogs, 0);
            QVERIFY(w.context.getSelection().isSelectionMode());
            // The step is still waiting for a selection here, so it is cancelled before the window
            // goes away.
            w.context.cancelCurrentOperation();
        }
    }

    // A run that removes no cell keeps the undo stack: nothing changed behind it.
    void depthZeroKeepsTheUndoStack()
    {
        TestWindow w(wetEtchSteps());
        auto v = addSelected(w, maskedSilicon());
        depositOxideBeside(w, v);
        const QByteArray before = materialBytes(v);
        DialogDriver<BCAEtchingDialog> driver([](BCAEtchingDialog *d) {
            d->findChild<QDoubleSpinBox *>()->setValue(0.0);
            d->accept();
        });
        w.context.activateOperation(OperationIds::BCAWetEtching);
        QCOMPARE(driver.answered, 1);
        QCOMPARE(w.log.last(), QString("BCA Wet Etch: Operation finished."));
        QCOMPARE(materialBytes(v), before);
        // The name is that of the deposition pushed by depositOxideBeside(), which shows that the
        // entry is still on top and the history was not cleared.
        QCOMPARE(w.context.getUndoRedoStack().getUndoName(), std::string("Isotropic Deposition"));
    }

    // Without the memory for the lattice the step says so, cancels and changes nothing.
    void latticeThatCannotBeBuilt_data() { etches_data(); }
    void latticeThatCannotBeBuilt()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, name);
        TestWindow w(wetEtchSteps());
        auto v = addSelected(w, maskedSilicon());
        const QByteArray before = materialBytes(v);
        {
            // The limit is confined to this block, so the checks after it do not run under it.
            MemoryLimit limit(1024);
            DialogDriver<BCAEtchingDialog> driver([](BCAEtchingDialog *d) { d->accept(); });
            w.context.activateOperation(id);
            // The dialog was shown and accepted, so the failure comes while the lattice is built
            // and not before the user is asked.
            QCOMPARE(driver.answered, 1);
        }
        QCOMPARE(w.log.mid(w.log.size() - 2), QStringList({name + ": Not enough memory to build the silicon lattice.",
                                                           name + ": Operation canceled."}));
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(!v->getSiLattice());
        // With no lattice kept and the volume still marked stale, the state is that of a volume
        // never etched, and a later run knows it has to build one.
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        QCOMPARE(materialBytes(v), before);
    }
};

// The dialogs are widgets and need a QApplication, which QTEST_MAIN sets up.
QTEST_MAIN(TestSiWetEtchOperations)
#include "tst_siwetetchoperations.moc"
