/*
 * Checks that spin coating fills each empty cell below a height, even a sealed one, and leaves
 * filled cells as they are. The engine is first run directly on a small volume with a trench and a
 * cavity, over heights, material 0 and pool sizes. After that the whole step runs through a
 * window, where a callback sets the dialog's fields and accepts it. Those tests judge the step by
 * its log, the undo history, the cells and the volume's stale-lattice flag.
 */
#include "Core/Operations/operationids.h"
#include "Core/Operations/spincoating.h"
#include "Core/Operations/spincoatingoperation.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/spincoatingobserver.h"
#include "UI/Operations/spincoatingoptionsdialog.h"

#include "cellvolumes.h"
#include "poolsizes.h"
#include "stepwindow.h"

#include <QSpinBox>
#include <QtTest>

using namespace Core::Operations;
using Ui::Operations::SpinCoatingOptionsDialog;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Pdms = 13;

// 20 × 20 × 20, Si below z = 10 but for a trench (x 8..11, z 6..9) and a
// sealed cavity (x, y 3..4, z 2..3).
VolumePtr trenchAndCavity(unsigned sizeX = 20)
{
    return makeCellVolume(sizeX, 20, 20, [](int x, int y, int z) {
        const bool trench = x >= 8 && x < 12 && z >= 6;
        // The cavity is closed on all sides, so a pour that followed paths down from the surface
        // would never reach it.
        const bool cavity = x >= 3 && x < 5 && y >= 3 && y < 5 && z >= 2 && z < 4;
        return z < 10 && !trench && !cavity ? Si : 0;
    });
}

typedef StepWindow<SpinCoatingOperation, Ui::Observers::SpinCoatingObserver> Window;

// Picks the material by id and the height, then presses OK.
std::function<void(SpinCoatingOptionsDialog *)> pour(unsigned material, int height)
{
    // Captured by value: the callback runs after pour has returned, when references to its
    // parameters would dangle.
    return [=](SpinCoatingOptionsDialog *d) {
        auto *box = child<QComboBox>(d, "cbxMaterial");
        // The index is looked up from the id, so the order of the list does not matter. Both
        // fields must be set before accept ends the dialog.
        box->setCurrentIndex(comboIndexOf(box, material));
        child<QSpinBox>(d, "sbxDepositionHeight")->setValue(height);
        d->accept();
    };
}
} // namespace

class TestSpinCoating : public QObject
{
    Q_OBJECT

private slots:
    void fillsEveryEmptyCellBelowTheHeight_data()
    {
        QTest::addColumn<unsigned>("height");
        QTest::addColumn<int>("level");
        QTest::newRow("height 12") << 12u << 12;
        QTest::newRow("height 0 fills nothing") << 0u << 0;
        QTest::newRow("height 7 fills the trench's foot and the cavity") << 7u << 7;
        QTest::newRow("beyond the volume fills everything") << 999999999u << 20;
    }

    void fillsEveryEmptyCellBelowTheHeight()
    {
        QFETCH(unsigned, height);
        QFETCH(int, level);
        auto v = trenchAndCavity();
        auto original = trenchAndCavity();
        // The engine takes a height beyond the volume as it is: 999999999 has to act like 20,
        // without running past the top of a column.
        SpinCoating coating(v.get(), Pdms, height);
        coating.runSpinCoating();
        QCOMPARE(cellsAgainst(v, original,
                              [&](unsigned i, int was) {
                                  // Cells lie with z running fastest, so the index modulo the 20
                                  // layers is z. At height 7 the trench cell at z = 6 becomes PDMS
                                  // while the one at z = 7 stays empty.
                                  const int z = int(i % 20);
                                  return was != 0 ? was : (z < level ? Pdms : 0);
                              }),
                 QString());
    }

    void materialZeroChangesNothing()
    {
        auto v = trenchAndCavity();
        const QByteArray before = cellBytes(v);
        // Height 15 takes in the trench, the cavity and five layers above the surface, so the id 0
        // alone accounts for the unchanged bytes.
        SpinCoating coating(v.get(), 0, 15);
        coating.runSpinCoating();
        QCOMPARE(cellBytes(v), before);
    }

    void sameResultForAnyPoolSize_data() { poolSizeWidths_data(); }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        checkSameForPoolSizes([sizeX]() { return trenchAndCavity(sizeX); },
                              [](Model::Automaton::TotalVolume *v) {
                                  SpinCoating coating(v, Pdms, 14);
                                  coating.runSpinCoating();
                                  return true;
                              });
    }

    void throughItsDialog()
    {
        Window w(OperationIds::SpinCoating);
        auto v = w.addVolume(trenchAndCavity());
        w.deposit(v, 1.0);
        QCOMPARE(w.undoName(), std::string("Isotropic Deposition"));
        QList<int> seen;
        // The values are collected in a list and compared after the run, together with the value
        // the height box holds once 25 has been entered.
        const int answered = w.run<SpinCoatingOptionsDialog>(v, OperationIds::SpinCoating, [&seen](SpinCoatingOptionsDialog *d) {
            // Every material of the registry; the height limited to the volume's.
            auto *box = child<QComboBox>(d, "cbxMaterial");
            auto *height = child<QSpinBox>(d, "sbxDepositionHeight");
            seen << box->count() << int(box->itemData(0).toUInt()) << height->maximum() << height->value();
            pour(Pdms, 25)(d);
            seen << height->value();
        });
        QCOMPARE(answered, 1);
        const int registered = int(Model::Materials::MaterialFactory::instance()->getMaterials().size());
        // In order: number of materials, first id, largest height, starting height, and the height
        // after entering 25, which the spin box clamps to the volume's 20 layers.
        QCOMPARE(seen, QList<int>({registered, 1, 20, 0, 20}));
        // The first two messages belong to the deposition that set up the undo entry.
        QCOMPARE(w.log.mid(2), QStringList({"Spin Coating: Cell volume selected.",
                                            "Spin Coating: This step cannot be undone; the undo history was cleared.",
                                            "Spin Coating: Operation finished."}));
        // Every empty cell is filled: the oxide film is the only other change.
        QCOMPARE(countMaterial(v, 0), 0);
        // 4000 cells below z = 10, less 320 for the trench and 8 for the cavity, leave 3672:
        // neither film nor pour replaced any Si.
        QCOMPARE(countMaterial(v, Si), 20 * 20 * 10 - 4 * 20 * 4 - 8);
        // No undo record covers the poured cells: both stacks are dropped.
        QCOMPARE(w.undoName(), std::string());
        const QByteArray poured = cellBytes(v);
        QVERIFY(!w.context.getUndoRedoStack().undo());
        QCOMPARE(cellBytes(v), poured);
    }

    void pouredSiliconMarksTheLatticeStale_data()
    {
        QTest::addColumn<unsigned>("material");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("stale");
        QTest::newRow("Si") << 1u << 12 << true;
        QTest::newRow("PDMS") << 13u << 12 << false;
        QTest::newRow("height 0 still ends") << 13u << 0 << false;
    }

    void pouredSiliconMarksTheLatticeStale()
    {
        QFETCH(unsigned, material);
        QFETCH(int, height);
        QFETCH(bool, stale);
        Window w(OperationIds::SpinCoating);
        auto v = w.addVolume(trenchAndCavity());
        // Cleared first, so that a set flag afterwards comes from the run under test.
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        w.run<SpinCoatingOptionsDialog>(v, OperationIds::SpinCoating, pour(material, height));
        QCOMPARE(w.log.last(), QString("Spin Coating: Operation finished."));
        QCOMPARE(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())), stale);
        // (9, 0, 9) is the top of the trench, empty until a pour reaches it. At height 0 the
        // bottom cell is looked at instead and must still be Si.
        QCOMPARE(materialAt(v, 9, 0, height > 0 ? 9 : 0), height > 0 ? int(material) : Si);
    }
};

// The dialog is a widget and needs an application object with a GUI, which the guiless main would
// not create.
QTEST_MAIN(TestSpinCoating)
#include "tst_spincoating.moc"
