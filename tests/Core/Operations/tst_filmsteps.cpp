/*
 * Drives the substrate, film deposition and film etching steps through a test window, mostly as a
 * user would: a step is activated by its id, a driver answers the dialog, and the test then
 * compares the log, the cells and the undo names. Where no dialog is wanted, an operation is built
 * directly and taken through proceed(), its setters and end(). Undo and redo are checked both with
 * good records and with records that are emptied, halved or kept from being written by a file size
 * limit. Materials are compared by id, where 0 is an empty cell, 1 is Si and 3 is oxide.
 */
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/isotropicfilmetchingoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processstepoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/documentarchiver.h"
#include "UI/Console/consolemodel.h"
#include "UI/Observers/createsubstrateobserver.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Observers/isotropicfilmetchingobserver.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "filesizelimit.h"
#include "probeoperations.h"
#include "testobject.h"
#include "testwindow.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>
#include <QXmlStreamWriter>
#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <memory>

using namespace Core::Operations;
using Ui::Operations::CreateSubstrateDialog;
using Ui::Operations::IsotropicDepositionDialog;
using Ui::Operations::IsotropicEtchingDialog;

namespace {

// The window factory's rows of these steps.
std::map<unsigned, StepMaker> filmSteps()
{
    // Each id is paired with a maker that joins an operation to its observer, and the observer is
    // what brings up the dialog. An operation created with make_shared bypasses this table, so no
    // dialog appears and the test has to call the setters itself.
    return {{OperationIds::CreateSubstrate, withObserver<CreateSubstrateOperation, Ui::Observers::CreateSubstrateObserver>()},
            {OperationIds::CVD, withObserver<IsotropicFilmDepositionOperation, Ui::Observers::IsotropicFilmDepositionObserver>()},
            {OperationIds::IsotropicFilmEtching, withObserver<IsotropicFilmEtchingOperation, Ui::Observers::IsotropicFilmEtchingObserver>()}};
}

// Builds a flat block of Si with empty cells above it. With the default sizes siBelow(4) fills z =
// 0 to 3, which is 6 * 6 * 4 = 144 Si cells, and leaves 8 empty layers for a film to grow into.
VolumePtr siBelow(int height, unsigned sx = 6, unsigned sy = 6, unsigned sz = 12, float cellSize = 1.0f)
{
    // The height is captured by value and compared with z alone, so every column is equal and the
    // expected film counts are simply area times thickness.
    return makeCellVolume(sx, sy, sz, [height](int, int, int z) { return z < height ? 1 : 0; }, cellSize);
}

// The substrate, deposition and etching dialogs are all searched for the same object name, so one
// helper serves the three of them.
QComboBox *materials(QWidget *dialog)
{
    return child<QComboBox>(dialog, "cbxFilm");
}

// Sets the film dialog's values and presses OK.
template <class Dialog>
std::function<void(Dialog *)> accept(double thickness, int materialIndex)
{
    // The values are captured by copy because the returned function runs later, when the dialog is
    // answered, long after the arguments of accept() are gone.
    return [=](Dialog *d) {
        // The search gives no object name, so it takes the first double spin box it finds. That
        // suits a film dialog, whose thickness is meant here, but not a dialog with several such
        // boxes.
        d->template findChild<QDoubleSpinBox *>()->setValue(thickness);
        // This is a row of the combo box, not a material id: in the deposition dialog row 0 yields
        // material 3, as the cell counts of the tests show. Use comboIndexOf() to get from an id
        // to a row.
        materials(d)->setCurrentIndex(materialIndex);
        d->accept();
    };
}

// A film step whose run is cut short after it filled the volume with oxide,
// as a run whose fronts outgrow the memory budget on the way is.
class CutShortStep : public Core::Operations::ProcessStepOperation
{
public:
    explicit CutShortStep(Core::OperationContext *c)
        : ProcessStepOperation("Cut Short", 0, c), undoHelper(QStringLiteral("CutShort"), 0, c)
    {
    }
    // Passes a run to endFilmStep() that overwrites every cell and then returns false, which is
    // reported as a lack of memory. The cells are therefore already changed when the step has to
    // cancel, and it must either restore them or drop the history. AnyStage lets the run go ahead
    // after a single proceed(), with no setter called.
    void end() override
    {
        endFilmStep(AnyStage, undoHelper, [this]() {
            // The locks are held to the end of the lambda, so they are released before
            // endFilmStep() deals with the failed run.
            Model::Automaton::TotalVolume::ArrayLocks locks(*volume);
            // The first factor is widened before multiplying, which makes the whole product size_t
            // instead of a 32-bit unsigned that could wrap.
            const size_t count = size_t(volume->getSizeX()) * volume->getSizeY() * volume->getSizeZ();
            for (size_t i = 0; i < count; ++i)
                locks.cells()[i].material = locks.nextCells()[i].material = 3;
            return false;
        }, false);
    }
    // Both directions share one loader; the flag picks the record, true for the cells before the
    // step and false for those after it.
    int undo() override { return loadFilmState(undoHelper, true); }
    int redo() override { return loadFilmState(undoHelper, false); }

private:
    Core::Operations::TotalVolumeUndoRedoHelper undoHelper;
};

// Finds the row whose item data holds the given material id. The result is -1 when the id is not
// offered, and Qt takes -1 as "no current item", so a caller that passes it on unchecked clears
// the selection.
int comboIndexOf(QComboBox *box, unsigned id)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toUInt() == id)
            return i;
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the rows, and the slot without the suffix runs once for each of them.
class TestFilmSteps : public QObject
{
    Q_OBJECT

private slots:
    // Follows a step that is started with nothing selected. The driver is in place from the start,
    // so its count of answered dialogs shows exactly when the dialog comes up: not on activation
    // and not on an empty Enter, but once a volume has been selected and Enter is given.
    void promptsUntilAVolumeIsSelected()
    {
        TestWindow w(filmSteps());
        auto v = w.addVolume(siBelow(4));
        DialogDriver<IsotropicDepositionDialog> driver(accept<IsotropicDepositionDialog>(3.0, 0));
        w.context.activateOperation(OperationIds::CVD);
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Select a cell volume and press Enter/Return."));
        QVERIFY(w.context.getSelection().isSelectionMode());
        QVERIFY(w.context.getConsoleModel().isWaitingForEnter());
        QCOMPARE(driver.answered, 0);

        // Enter without a volume prompts again.
        w.context.getConsoleModel().lineEntered("");
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Select a cell volume and press Enter/Return."));

        w.select({v});
        w.context.getConsoleModel().lineEntered("");
        QCOMPARE(driver.answered, 1);
        QVERIFY(w.log.contains("Isotropic Deposition: Cell volume selected."));
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Operation finished."));
        QVERIFY(!w.context.getSelection().isSelectionMode());
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(w.undoName() == "Isotropic Deposition");
        // The film fills z = 4 to 6 above the Si, three layers of 36 cells.
        QCOMPARE(countMaterial(v, 3), 6 * 6 * 3);
    }

    // The selection starts with an object that is not a volume, followed by two equal volumes. The
    // step must skip the first and work on a alone: one layer of 36 oxide cells there, and not a
    // byte changed in b.
    void takesTheFirstSelectedVolume()
    {
        TestWindow w(filmSteps());
        auto other = boost::make_shared<TestObject>(Util::Vector3D(), 1.0, true, 99);
        auto a = w.addVolume(siBelow(4));
        auto b = w.addVolume(siBelow(4));
        const QByteArray untouched = materialBytes(b);
        w.select({other, a, b});
        DialogDriver<IsotropicDepositionDialog> driver(accept<IsotropicDepositionDialog>(1.0, 0));
        w.context.activateOperation(OperationIds::CVD);
        QCOMPARE(driver.answered, 1);
        QCOMPARE(countMaterial(a, 3), 36);
        QCOMPARE(materialBytes(b), untouched);
        // The selection was cleared and published.
        QVERIFY(w.context.getViewInputState().getSelectedObjects().empty());
    }

    // Rejecting the dialog does not end the step: it stays current, keeps its volume and waits at
    // stage 2. It takes a separate cancelCurrentOperation() to log the cancellation and clear the
    // current operation, and nothing reaches the undo stack.
    void dialogCancelLeavesTheStepCurrent()
    {
        TestWindow w(filmSteps());
        auto v = w.addVolume(siBelow(4));
        const QByteArray before = materialBytes(v);
        w.select({v});
        DialogDriver<IsotropicEtchingDialog> driver([](IsotropicEtchingDialog *d) { d->reject(); });
        w.context.activateOperation(OperationIds::IsotropicFilmEtching);
        QCOMPARE(driver.answered, 1);
        auto current = boost::dynamic_pointer_cast<IsotropicFilmEtchingOperation>(w.context.getCurrentOperation());
        QVERIFY(current);
        QCOMPARE(current->getStage(), 2);
        QVERIFY(current->getVolume() == v);
        w.context.cancelCurrentOperation();
        QCOMPARE(w.log.last(), QString("Isotropic Etching: Operation canceled."));
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(w.undoName() == "");
        QCOMPARE(materialBytes(v), before);
    }

    void endCancelsBelowTheThreshold()
    {
        TestWindow w(filmSteps());
        auto v = w.addVolume(siBelow(4));
        const QByteArray before = materialBytes(v);
        w.select({v});
        // No observer: the stage stops at 1, and one setter is not enough.
        auto op = boost::make_shared<IsotropicFilmDepositionOperation>(&w.context);
        // With a volume already selected, proceed() takes it at once and moves to stage 1.
        op->proceed();
        QCOMPARE(op->getStage(), 1);
        op->setThickness(3.0f);
        // Calling end() this early is a cancel, not an error: the thickness is set but the
        // material is not, so the volume stays as it was.
        op->end();
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Operation canceled."));
        QCOMPARE(materialBytes(v), before);
    }

    void siliconMarksTheLatticeStale_data()
    {
        QTest::addColumn<bool>("etch");
        QTest::addColumn<int>("material");
        QTest::addColumn<bool>("stale");
        // The flag follows the material and not the kind of step: either step marks the lattice
        // when it works on Si, and neither does for oxide.
        QTest::newRow("etching Si") << true << 1 << true;
        QTest::newRow("etching oxide") << true << 3 << false;
        QTest::newRow("depositing Si") << false << 1 << true;
        QTest::newRow("depositing oxide") << false << 3 << false;
    }

    void siliconMarksTheLatticeStale()
    {
        QFETCH(bool, etch);
        QFETCH(int, material);
        QFETCH(bool, stale);
        TestWindow w(filmSteps());
        auto v = w.addVolume(siBelow(4));
        CellVolumeStateTable &table = w.context.getCellVolumeStateTable();
        // The flag is cleared first, so that finding it set afterwards can only come from the
        // step. The table is keyed by the id of the volume.
        table.setSiLatticeStale(false, unsigned(v->getId()));
        w.select({v});
        if (etch) {
            DialogDriver<IsotropicEtchingDialog> driver([&](IsotropicEtchingDialog *d) {
                materials(d)->setCurrentIndex(comboIndexOf(materials(d), unsigned(material)));
                d->accept();
            });
            w.context.activateOperation(OperationIds::IsotropicFilmEtching);
        } else {
            // Si is not a CVD material; the operation takes any id.
            auto op = boost::make_shared<IsotropicFilmDepositionOperation>(&w.context);
            op->proceed();
            // Thickness and material together carry the operation past the stage below which end()
            // cancels.
            op->setThickness(1.0f);
            op->setMaterial(material);
            op->end();
        }
        QCOMPARE(table.isSiLatticeStale(unsigned(v->getId())), stale);
    }

    // A film of thickness 0 changes no material but still counts as a completed step: it logs that
    // it finished and takes its place on the undo stack.
    void zeroThicknessStillEnds()
    {
        TestWindow w(filmSteps());
        auto v = w.addVolume(siBelow(4));
        const QByteArray before = materialBytes(v);
        w.select({v});
        DialogDriver<IsotropicDepositionDialog> driver(accept<IsotropicDepositionDialog>(0.0, 0));
        w.context.activateOperation(OperationIds::CVD);
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Operation finished."));
        QVERIFY(w.undoName() == "Isotropic Deposition");
        QCOMPARE(materialBytes(v), before);
    }

    void badCellSizesAreRefused()
    {
        TestWindow w(filmSteps());
        // The last argument makes the cell size 0, which the step can only notice once it has the
        // volume and the values from the dialog.
        auto v = w.addVolume(siBelow(4, 6, 6, 12, 0.0f));
        const QByteArray before = cellBytes(v);
        w.select({v});
        DialogDriver<IsotropicDepositionDialog> driver(accept<IsotropicDepositionDialog>(3.0, 0));
        w.context.activateOperation(OperationIds::CVD);
        QVERIFY(w.log.contains("Isotropic Deposition: The cell sizes of the volume are not finite and positive; "
                               "the step is refused."));
        QCOMPARE(w.log.last(), QString("Isotropic Deposition: Operation canceled."));
        QVERIFY(w.undoName() == "");
        // Compares the cells themselves and not just their materials, so a start pass that set
        // flags or distances before the refusal would show up as well.
        QCOMPARE(cellBytes(v), before);
    }

    void undoHelpersAreNumberedPerClass()
    {
        Core::OperationContext context;
        IsotropicFilmDepositionOperation a(&context);
        IsotropicFilmDepositionOperation b(&context);
        IsotropicFilmEtchingOperation c(&context);
        IsotropicFilmEtchingOperation d(&context);
        // Only the difference of the ids is checked. Their absolute values depend on how many
        // operations earlier tests in the same process have created.
        QCOMPARE(b.getUndoHelper().getId(), a.getUndoHelper().getId() + 1);
        QCOMPARE(d.getUndoHelper().getId(), c.getUndoHelper().getId() + 1);
        QCOMPARE(a.getUndoHelper().getName(), QString("IsotropicDeposition"));
        QCOMPARE(c.getUndoHelper().getName(), QString("IsotropicEtching"));
        QCOMPARE(a.getName(), std::string("Isotropic Deposition"));
        QCOMPARE(a.getId(), int(OperationIds::CVD));
        QCOMPARE(c.getName(), std::string("Isotropic Etching"));
        QCOMPARE(c.getId(), int(OperationIds::IsotropicFilmEtching));
    }

    void createSubstrateWithTheDefaults()
    {
        TestWindow w(filmSteps());
        DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) { d->accept(); });
        w.context.activateOperation(OperationIds::CreateSubstrate);
        QCOMPARE(driver.answered, 1);
        QCOMPARE(w.log, QStringList{"Create Substrate: substrate created successfully."});
        const auto objects = w.context.getDocument().getObjects();
        QCOMPARE(int(objects.size()), 1);
        VolumePtr v = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects[0]);
        QVERIFY(v);
        QCOMPARE(v->getSizeX(), 100u);
        QCOMPARE(v->getSizeZ(), 80u);
        // 100 * 100 * 30 cells: the default Si box covers the whole base and ends at z = 29, as
        // the next two checks show, leaving the upper 50 of the 80 layers empty.
        QCOMPARE(countMaterial(v, 1), 300000);
        QCOMPARE(materialAt(v, 0, 0, 29), 1);
        QCOMPARE(materialAt(v, 0, 0, 30), 0);
        QVERIFY(w.undoName() == "Create Substrate");

        QVERIFY(w.context.getUndoRedoStack().undo());
        QVERIFY(w.context.getDocument().getObjects().empty());
        QVERIFY(w.context.getUndoRedoStack().redo());
        QCOMPARE(int(w.context.getDocument().getObjects().size()), 1);
        // Redo must bring back the very same object, not an equal copy, because later steps on the
        // stack may still refer to it by pointer.
        QVERIFY(w.context.getDocument().getObjects()[0] == v);
        QCOMPARE(v->getPosition().x, 0.0);
    }

    // Creates a sphere instead of a box. Radius 2 around (5, 5, 5) spans 3 to 7 on each axis and
    // so fits into the 10 * 10 * 10 volume uncut. By squared distance 0 to 4 the cells number 1 +
    // 6 + 12 + 8 + 6 = 33.
    void createSubstrateSphere()
    {
        TestWindow w(filmSteps());
        DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) {
            child<QSpinBox>(d, "sbxTotalWidth")->setValue(10);
            child<QSpinBox>(d, "sbxTotalLength")->setValue(10);
            child<QSpinBox>(d, "sbxTotalHeight")->setValue(10);
            child<QDoubleSpinBox>(d, "dblVolumeX")->setValue(120.5);
            child<QCheckBox>(d, "cbxSubsSphere")->setChecked(true);
            child<QSpinBox>(d, "sbxSubsRadius")->setValue(2);
            child<QSpinBox>(d, "sbxSubsCenterX")->setValue(5);
            child<QSpinBox>(d, "sbxSubsCenterY")->setValue(5);
            child<QSpinBox>(d, "sbxSubsCenterZ")->setValue(5);
            materials(d)->setCurrentIndex(2);
            d->accept();
        });
        w.context.activateOperation(OperationIds::CreateSubstrate);
        VolumePtr v = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(w.context.getDocument().getObjects().at(0));
        QVERIFY(v);
        QCOMPARE(v->getPosition().x, 120.5);
        // Cells within distance 2 of the centre: 33.
        const int id = materialAt(v, 5, 5, 5);
        QVERIFY(id != 0);
        QCOMPARE(countMaterial(v, id), 33);
    }

    // Covers the two ways in which no substrate comes about. A rejected dialog ends the step
    // silently, unlike in the film steps, where it stays current. A volume that is too large is
    // refused with a message after OK.
    void createSubstrateCancelAndRefusal()
    {
        TestWindow w(filmSteps());
        {
            DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) { d->reject(); });
            w.context.activateOperation(OperationIds::CreateSubstrate);
            QCOMPARE(driver.answered, 1);
        }
        QVERIFY(w.log.isEmpty());
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(w.context.getDocument().getObjects().empty());

        // The dialog's largest volume exceeds the cell limit.
        DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) {
            // 10000 cubed is 10^12 cells, far above the limit of 2^31 - 1. The product does not
            // even fit into 32 bits, so it has to be formed in a wider type to be compared and
            // printed correctly.
            child<QSpinBox>(d, "sbxTotalWidth")->setValue(10000);
            child<QSpinBox>(d, "sbxTotalLength")->setValue(10000);
            child<QSpinBox>(d, "sbxTotalHeight")->setValue(10000);
            d->accept();
        });
        w.context.activateOperation(OperationIds::CreateSubstrate);
        QCOMPARE(w.log, QStringList{"Create Substrate: the volume of 1000000000000 cells exceeds the limit of "
                                    "2147483647 cells; no substrate was created."});
        QVERIFY(!w.context.getCurrentOperation());
        QVERIFY(w.context.getDocument().getObjects().empty());
        QVERIFY(w.undoName() == "");
    }

    // A record that is missing or cut short: the step says so, no cell
    // changes and the step stays on the side it was on.
    void failedUndoAndRedoKeepTheirSide_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("deposition") << OperationIds::CVD << "Isotropic Deposition";
        QTest::newRow("etching") << OperationIds::IsotropicFilmEtching << "Isotropic Etching";
    }
    void failedUndoAndRedoKeepTheirSide()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, name);
        TestWindow w(filmSteps());
        VolumePtr v = w.addVolume(siBelow(6));
        w.select({v});
        {
            DialogDriver<QDialog> driver([](QDialog *d) {
                d->findChild<QDoubleSpinBox *>()->setValue(2.0);
                d->accept();
            });
            w.context.activateOperation(id);
        }
        const QByteArray after = materialBytes(v);
        Core::UndoRedoStack &stack = w.context.getUndoRedoStack();
        const std::string step = name.toStdString();

        // Emptying the file leaves it in place but without a record, so undo finds nothing to
        // load.
        QFile(w.context.getArchiverRegistry().undoFileName()).resize(0);
        // The stack returns true although the step could not load its record: the result says that
        // there was a step to undo. The failure shows only in the log and in the step staying on
        // the undo side.
        QVERIFY(stack.undo());
        QCOMPARE(w.log.last(), name + ": Undo failed.");
        QCOMPARE(materialBytes(v), after);
        QCOMPARE(stack.getUndoName(), step);
        QCOMPARE(stack.getRedoName(), std::string());

        // With a good undo record the step moves over; a lost redo record
        // then keeps it on the redo side.
        TestWindow good(filmSteps());
        // A fresh window is needed because the undo file of the first one has just been emptied.
        VolumePtr u = good.addVolume(siBelow(6));
        const QByteArray before = materialBytes(u);
        good.select({u});
        {
            DialogDriver<QDialog> driver([](QDialog *d) {
                d->findChild<QDoubleSpinBox *>()->setValue(2.0);
                d->accept();
            });
            good.context.activateOperation(id);
        }
        Core::UndoRedoStack &goodStack = good.context.getUndoRedoStack();
        QVERIFY(goodStack.undo());
        QCOMPARE(materialBytes(u), before);
        QFile redoFile(good.context.getArchiverRegistry().redoFileName());
        // ReadWrite keeps the existing content, whereas opening with WriteOnly alone would
        // truncate the file before it could be halved.
        QVERIFY(redoFile.open(QIODevice::ReadWrite));
        QVERIFY(redoFile.resize(redoFile.size() / 2));
        redoFile.close();
        QVERIFY(goodStack.redo());
        QCOMPARE(good.log.last(), name + ": Redo failed.");
        QCOMPARE(materialBytes(u), before);
        QCOMPARE(goodStack.getRedoName(), step);
        QCOMPARE(goodStack.getUndoName(), std::string());
    }

    // A record that cannot be written is said at once; the step still runs,
    // as one outside undo: the history is dropped and nothing is pushed.
    void unwrittenRecordLeavesTheStepOutsideUndo_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("history");
        QTest::newRow("full disk") << "full disk" << true;
        QTest::newRow("full disk, no history") << "full disk" << false;
        QTest::newRow("unwritable folder") << "unwritable folder" << true;
        QTest::newRow("full disk at the redo record") << "redo record" << true;
    }
    void unwrittenRecordLeavesTheStepOutsideUndo()
    {
        QFETCH(QString, failure);
        QFETCH(bool, history);
        // Outlives the window, whose stack holds the probe that writes to it.
        QStringList calls;
        // Held by pointer because the window has to be constructed while the folder settings below
        // are changed.
        std::unique_ptr<TestWindow> w;
        if (failure == "unwritable folder") {
            // Nobody, not even root, creates files in /proc.
            const QString here = QDir::currentPath();
            // A null value means that TMPDIR was not set; it is then unset again further down
            // instead of being left as an empty string.
            const QByteArray tmp = qgetenv("TMPDIR");
            // Both the current folder and TMPDIR point to /proc while the window is built, so
            // neither offers a place for the record files. Both are put back before the next
            // check, since a failing check returns at once and would otherwise leave them changed
            // for later tests.
            QVERIFY(QDir::setCurrent("/proc"));
            qputenv("TMPDIR", "/proc");
            w.reset(new TestWindow(filmSteps()));
            QDir::setCurrent(here);
            if (tmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmp);
            QVERIFY(w->context.getArchiverRegistry().undoFileName().isEmpty());
        } else {
            w.reset(new TestWindow(filmSteps()));
        }
        if (failure == "redo record") {
            // The undo record still fits below the limit; the redo record does not.
            QFile redo(w->context.getArchiverRegistry().redoFileName());
            // Append mode puts the filler behind whatever the file holds. At 100000 bytes or more
            // it is beyond the limit of 50000 set below, so the next write to it fails while the
            // small undo file can still grow.
            QVERIFY(redo.open(QIODevice::Append));
            QVERIFY(redo.write(QByteArray(100000, 'x')) == 100000);
        }
        if (history)
            w->context.getUndoRedoStack().push(boost::make_shared<ProbeObjectOperation>("Earlier", &calls));
        VolumePtr v = w->addVolume(siBelow(6));
        const QByteArray before = materialBytes(v);
        w->select({v});
        {
            // The limit lives in a scope of its own so that it covers just the run of the step.
            // 100 bytes are too few even for the undo record of this small volume.
            FileSizeLimit limit(failure == "redo record" ? 50000 : 100);
            DialogDriver<IsotropicDepositionDialog> driver(accept<IsotropicDepositionDialog>(2.0, 0));
            w->context.activateOperation(OperationIds::CVD);
            QCOMPARE(driver.answered, 1);
        }
        QStringList expected{"Isotropic Deposition: Cell volume selected.",
                             "Isotropic Deposition: The undo record could not be written; this step cannot be undone."};
        // The line about the cleared history appears only if there was a history to clear.
        if (history)
            expected << "Isotropic Deposition: This step cannot be undone; the undo history was cleared.";
        expected << "Isotropic Deposition: Operation finished.";
        QCOMPARE(w->log, expected);
        QVERIFY(!w->context.getCurrentOperation());
        QVERIFY(materialBytes(v) != before);
        Core::UndoRedoStack &stack = w->context.getUndoRedoStack();
        QCOMPARE(stack.getUndoName(), std::string());
        QCOMPARE(stack.getRedoName(), std::string());
        // Here the result is false because the stack is empty, in contrast to an undo that finds
        // its step but fails to load the record.
        QVERIFY(!stack.undo());
        // The single entry shows that the earlier step was destroyed with the history and was
        // neither undone nor redone before that.
        QCOMPARE(calls, history ? QStringList{"Earlier destroyed"} : QStringList());
    }

    void runCutShortLeavesNoChangeAnUndoCouldRevert_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("the undo record puts the cells back") << true;
        QTest::newRow("without a record the history goes") << false;
    }
    // Runs CutShortStep on top of an earlier entry. Undoing that entry is only meaningful if the
    // cells are as it left them, so a cut-short run must either put them back or remove the entry.
    void runCutShortLeavesNoChangeAnUndoCouldRevert()
    {
        QFETCH(bool, recorded);
        QStringList calls;
        TestWindow w(filmSteps());
        w.context.getUndoRedoStack().push(boost::make_shared<ProbeObjectOperation>("Earlier", &calls));
        VolumePtr v = w.addVolume(siBelow(6));
        const QByteArray before = materialBytes(v);
        w.select({v});
        auto step = boost::make_shared<CutShortStep>(&w.context);
        step->proceed();
        {
            // RLIM_INFINITY sets no limit, so the record is written; 100 bytes make it fail.
            FileSizeLimit limit(recorded ? RLIM_INFINITY : 100);
            step->end();
        }
        QStringList expected{"Cut Short: Cell volume selected."};
        if (!recorded)
            expected << "Cut Short: The undo record could not be written; this step cannot be undone."
                     << "Cut Short: This step cannot be undone; the undo history was cleared.";
        expected << "Cut Short: Not enough memory to run the step."
                 << "Cut Short: Operation canceled.";
        QCOMPARE(w.log, expected);
        // With a record the cells are restored from it and the earlier entry stays on top. Without
        // one the oxide remains in the volume, so the earlier entry has to go.
        if (recorded) {
            QCOMPARE(materialBytes(v), before);
            QCOMPARE(w.undoName(), std::string("Earlier"));
        } else {
            QVERIFY(materialBytes(v) != before);
            QCOMPARE(w.undoName(), std::string());
            QCOMPARE(calls, QStringList{"Earlier destroyed"});
        }
    }

    void depositEtchUndoRedo()
    {
        // The road through the menus: a substrate with the dialog's default
        // Si box (on a smaller volume, to keep the sanitizer runs short), CVD
        // of "Thermal Si02" 5 thick, then the etching with its defaults.
        TestWindow w(filmSteps());
        {
            DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) {
                child<QSpinBox>(d, "sbxTotalWidth")->setValue(30);
                child<QSpinBox>(d, "sbxTotalLength")->setValue(20);
                d->accept();
            });
            w.context.activateOperation(OperationIds::CreateSubstrate);
        }
        VolumePtr v = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(w.context.getDocument().getObjects().at(0));
        // Snapshots of the document and of the materials are kept after each step; undo and redo
        // are later compared with them in both directions.
        const QByteArray created = w.document();
        const QByteArray createdCells = materialBytes(v);

        w.select({v});
        {
            DialogDriver<IsotropicDepositionDialog> driver([](IsotropicDepositionDialog *d) {
                // A failing QCOMPARE returns only from this lambda, not from the test, so the
                // dialog is then not accepted here.
                QCOMPARE(materials(d)->currentText(), QString("Thermal Si02"));
                child<QDoubleSpinBox>(d, "dblFilmThickness")->setValue(5.0);
                d->accept();
            });
            w.context.activateOperation(OperationIds::CVD);
        }
        // The oxide fills z = 30 to 34 on top of the Si, which ends at z = 29.
        QCOMPARE(countMaterial(v, 3), 30 * 20 * 5);
        const QByteArray deposited = w.document();
        const QByteArray depositedCells = materialBytes(v);

        // The volume has to be selected again because a film step clears the selection when it
        // takes its volume.
        w.select({v});
        {
            DialogDriver<IsotropicEtchingDialog> driver([](IsotropicEtchingDialog *d) {
                QCOMPARE(d->windowTitle(), QString("Isotropic Etching Options"));
                QCOMPARE(materials(d)->currentText(), QString("Si"));
                d->accept();
            });
            w.context.activateOperation(OperationIds::IsotropicFilmEtching);
        }
        // Depth 10 from the empty cells above z = 34 reaches z = 25 through
        // the oxide, which stays.
        QCOMPARE(materialAt(v, 15, 10, 24), 1);
        QCOMPARE(materialAt(v, 15, 10, 25), 0);
        QCOMPARE(materialAt(v, 15, 10, 29), 0);
        QCOMPARE(materialAt(v, 15, 10, 30), 3);
        QCOMPARE(countMaterial(v, 1), 30 * 20 * 25);
        QCOMPARE(countMaterial(v, 3), 30 * 20 * 5);
        const QByteArray etched = w.document();
        const QByteArray etchedCells = materialBytes(v);
        QVERIFY(etched != deposited);

        const QStringList expected{
            "Create Substrate: substrate created successfully.",
            "Isotropic Deposition: Cell volume selected.",
            "Isotropic Deposition: Operation finished.",
            "Isotropic Etching: Cell volume selected.",
            "Isotropic Etching: Operation finished."};
        QCOMPARE(w.log, expected);

        Core::UndoRedoStack &stack = w.context.getUndoRedoStack();
        // The steps come off in reverse order, first the etching and then the deposition. The
        // creation is left in place, so v is still in the document for the redo checks.
        QVERIFY(stack.undo());
        QCOMPARE(materialBytes(v), depositedCells);
        QCOMPARE(w.document(), deposited);
        QVERIFY(stack.undo());
        QCOMPARE(materialBytes(v), createdCells);
        QCOMPARE(w.document(), created);
        QVERIFY(stack.redo());
        QCOMPARE(w.document(), deposited);
        QVERIFY(stack.redo());
        QCOMPARE(materialBytes(v), etchedCells);
        QCOMPARE(w.document(), etched);
        // Undo and redo change records of the volume's lattice too.
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
    }
};

// QTEST_MAIN sets up the application object that the dialogs need. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFilmSteps)
#include "tst_filmsteps.moc"
