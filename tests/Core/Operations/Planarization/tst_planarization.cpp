/*
 * Checks that planarization keeps the cells with minimum <= z < maximum and empties the rest,
 * first on the algorithm itself, then for several pool sizes, and last through the options dialog
 * with its log, undo history and lattice state. The direct tests start from markedVolume, whose
 * cells carry marks in their other fields, so a step that touches more than the material shows up
 * in the comparison.
 */
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/Planarization/planarizationoperation.h"
#include "Core/Operations/operationids.h"
#include "UI/Observers/planarizationobserver.h"
#include "UI/Operations/planarizationoptionsdialog.h"

#include "cellvolumes.h"
#include "poolsizes.h"
#include "stepwindow.h"

#include <QSpinBox>
#include <QtTest>

using namespace Core::Operations;
using Model::Automaton::Voxel;
using Ui::Operations::PlanarizationOptionsDialog;

namespace {

typedef StepWindow<PlanarizationOperation, Ui::Observers::PlanarizationObserver> Window;

// Materials 1 to 4 in bands, with marks in the other fields that the step
// must leave alone.
VolumePtr markedVolume(unsigned sizeX, unsigned sizeZ = 10)
{
    // The material is never 0, so an emptied cell cannot be mistaken for a kept one. Along z from
    // the origin the ids run 1, 2, 3, 4, 1.
    auto v = makeCellVolume(sizeX, 5, sizeZ, [](int x, int y, int z) { return 1 + (x + y + z) % 4; });
    Voxel *cells = v->lockCells();
    Voxel *next = v->lockNextCells();
    for (unsigned i = 0; i < v->getCellCount(); ++i) {
        // Current and next cells get the same marks, so the two copies agree before the step. The
        // periods 3, 7 and 5 share no factor, so a combination of marks returns only after 105
        // cells; cell 10 gets 1, 3 and 0.
        for (Voxel *c : {&cells[i], &next[i]}) {
            c->flag = uint8_t(i % 3);
            c->distanceX = float(i % 7);
            c->atomCount = int(i % 5);
        }
    }
    v->unlockCells();
    v->unlockNextCells();
    return v;
}

} // namespace

class TestPlanarization : public QObject
{
    Q_OBJECT

private slots:
    void keepsOnlyTheBand_data()
    {
        QTest::addColumn<unsigned>("minimum");
        QTest::addColumn<unsigned>("maximum");
        // The kept band is half open, [keptFrom, keptTo), after limiting to the height of 10; 0
        // and 0 mean that no cell stays.
        QTest::addColumn<int>("keptFrom");
        QTest::addColumn<int>("keptTo");
        QTest::newRow("band 2 to 5") << 2u << 5u << 2 << 5;
        QTest::newRow("whole height changes nothing") << 0u << 10u << 0 << 10;
        QTest::newRow("maximum beyond the volume") << 3u << 999999999u << 3 << 10;
        QTest::newRow("minimum at the height empties all") << 10u << 10u << 0 << 0;
        QTest::newRow("minimum beyond the volume empties all") << 50u << 999u << 0 << 0;
        QTest::newRow("minimum above maximum empties all") << 6u << 3u << 0 << 0;
        QTest::newRow("maximum 0 empties all") << 0u << 0u << 0 << 0;
    }

    void keepsOnlyTheBand()
    {
        QFETCH(unsigned, minimum);
        QFETCH(unsigned, maximum);
        QFETCH(int, keptFrom);
        QFETCH(int, keptTo);
        auto v = markedVolume(12);
        auto reference = markedVolume(12);
        // The constructor takes the maximum first, the reverse of the column order. Both are
        // unsigned, so swapped arguments would still compile.
        Planarization planarization(v.get(), maximum, minimum);
        planarization.runPlanarization();
        QCOMPARE(cellsAgainst(v, reference,
                              [&](unsigned i, int was) {
                                  // z runs fastest in the cell index, and 10 is markedVolume's
                                  // default height: cell 23 lies at z = 3. Another height needs
                                  // another divisor here.
                                  const int z = int(i % 10);
                                  return z >= keptFrom && z < keptTo ? was : 0;
                              }),
                 QString());
    }

    // The rows are shared with other tests; they have to supply the unsigned column sizeX fetched
    // below.
    void sameResultForAnyPoolSize_data() { poolSizeWidths_data(); }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        checkSameForPoolSizes([sizeX]() { return markedVolume(sizeX, 17); },
                              [](Model::Automaton::TotalVolume *v) {
                                  // Keeps z = 4 to 10, seven of the 17 layers, so there are cells
                                  // to empty both below and above the band.
                                  Planarization planarization(v, 11, 4);
                                  planarization.runPlanarization();
                                  return true;
                              });
    }

    void throughItsDialog()
    {
        // Si below z = 6 under 2 cells of CVD oxide, then the band 2 to 5.
        Window w(OperationIds::Planarization);
        auto v = w.addVolume(makeCellVolume(6, 6, 10, [](int, int, int z) { return z < 6 ? 1 : 0; }));
        w.deposit(v, 2.0);
        QCOMPARE(w.undoName(), std::string("Isotropic Deposition"));
        // Cleared after the deposition, so that the stale state found at the end can only come
        // from the planarization.
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        // The dialog's state is noted and checked once it is closed.
        QList<int> seen;
        const int answered = w.run<PlanarizationOptionsDialog>(v, OperationIds::Planarization, [&seen](PlanarizationOptionsDialog *d) {
            auto *minimum = child<QSpinBox>(d, "sbxMinimumHeight");
            auto *maximum = child<QSpinBox>(d, "sbxMaximumHeight");
            seen << maximum->maximum() << maximum->value() << minimum->maximum();
            // With the minimum at 7, lowering the maximum to 5 must pull down both the minimum's
            // upper limit and its value, which gives the last two entries of seen. The minimum
            // then goes to 2 for the actual run.
            minimum->setValue(7);
            maximum->setValue(5);
            seen << minimum->maximum() << minimum->value();
            minimum->setValue(2);
            d->accept();
        });
        // Both limited to the volume's height, the maximum starting there; the
        // minimum follows a lower maximum.
        QCOMPARE(seen, QList<int>({10, 10, 10, 5, 5}));
        // 1 is QDialog::Accepted.
        QCOMPARE(answered, 1);
        QCOMPARE(w.log, QStringList({"Isotropic Deposition: Cell volume selected.",
                                     "Isotropic Deposition: Operation finished.", "Planarization: Cell volume selected.",
                                     "Planarization: This step cannot be undone; the undo history was cleared.",
                                     "Planarization: Operation finished."}));
        // Si filled z = 0 to 5 and the band keeps z = 2, 3 and 4, so three layers of 36 cells
        // remain. The oxide above z = 6 is gone, and z = 5 is empty because the maximum is
        // exclusive.
        QCOMPARE(countMaterial(v, 1), 6 * 6 * 3);
        QCOMPARE(countMaterial(v, 3), 0);
        QCOMPARE(materialAt(v, 0, 0, 1), 0);
        QCOMPARE(materialAt(v, 0, 0, 2), 1);
        QCOMPARE(materialAt(v, 0, 0, 5), 0);
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        QVERIFY(!w.context.getCurrentOperation());

        // The CVD's records predate the planarization: they are gone, and an
        // Undo brings nothing back.
        const QByteArray planarized = cellBytes(v);
        QCOMPARE(w.undoName(), std::string());
        QVERIFY(!w.context.getUndoRedoStack().undo());
        QCOMPARE(cellBytes(v), planarized);
    }

    void volumeHeightBeforeSelection()
    {
        // With no volume selected the height has to read as 0, while name and id are already
        // available.
        Core::OperationContext context;
        PlanarizationOperation op(&context);
        QCOMPARE(op.getVolumeHeight(), 0u);
        QCOMPARE(op.getName(), std::string("Planarization"));
        QCOMPARE(op.getId(), int(OperationIds::Planarization));
    }
};

// The dialog test creates widgets, which need the full application object this macro sets up.
QTEST_MAIN(TestPlanarization)
#include "tst_planarization.moc"
