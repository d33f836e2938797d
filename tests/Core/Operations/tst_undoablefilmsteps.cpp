/*
 * Drives film, doping, etching and coating steps against small cell volumes and checks what each
 * leaves behind: console lines, cell contents, Undo and Redo names, the lattice's stale flag. Some
 * tests go through a TestWindow, which opens the step's dialog and hands it to a callback; others
 * build the operation themselves and call its setters and then end(). Steps meant to finish are
 * compared by cell counts worked out by hand, and most by whole documents or material bytes too.
 * Steps meant to be cancelled share a fixture that snapshots the cells and the log position
 * beforehand, so that only the step's own effects are judged.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/Planarization/planarizationoperation.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"
#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"
#include "Core/Operations/SiEtching/continouswetetchoperation.h"
#include "Core/Operations/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/dopingoperation.h"
#include "Core/Operations/electrodepositionoperation.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/spincoatingoperation.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/silattice.h"
#include "Model/Persistence/documentarchiver.h"
#include "UI/Observers/atomicsibcaetchobserver.h"
#include "UI/Observers/ccawetetchingobserver.h"
#include "UI/Observers/cvdobserver.h"
#include "UI/Observers/dopingoptionsobserver.h"
#include "UI/Observers/electrodepositionobserver.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Observers/mooredepositionobserver.h"
#include "UI/Observers/mooreetchingobserver.h"
#include "UI/Observers/planarizationobserver.h"
#include "UI/Observers/simplerieobserver.h"
#include "UI/Observers/spincoatingobserver.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "memorylimit.h"
#include "recordingobservers.h"
#include "stepfactory.h"
#include "testwindow.h"
#include "widgetlookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QXmlStreamWriter>
#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <limits>

using namespace Core::Operations;

typedef std::function<void(QDialog *)> Answer;
// The meta type lets an Answer be a column of a test table and be read back with QFETCH. The macro
// has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Answer)

namespace {

// Material ids as the operations' setters take them. Oxide is also the id counted after the Moore
// deposition of "Thermal Si02".
const int Oxide = 3;
const int Pdms = 13;

// The window factory's rows of these steps, and of the steps whose cancels
// share their tables.
std::map<unsigned, StepMaker> undoableSteps()
{
    using namespace Ui::Observers;
    // The key is the id a test passes to run(), which need not be the id the operation reports: an
    // AnisotropicFilmDepositionOperation sits under PVD here, yet its getId() gives CVD. Its
    // observer is the CVDObserver, while the CVD row uses the IsotropicFilmDepositionObserver.
    return {{OperationIds::CVD, withObserver<IsotropicFilmDepositionOperation, IsotropicFilmDepositionObserver>()},
            {OperationIds::Electrodeposition, withObserver<ElectrodepositionOperation, ElectrodepositionObserver>()},
            {OperationIds::Doping, withObserver<DopingOperation, DopingOptionsObserver>()},
            {OperationIds::MooreDeposition, withObserver<MooreNeighborhoodDepositionOperation, MooreDepositionObserver>()},
            {OperationIds::MooreEtching, withObserver<MooreNeighborhoodEtchingOperation, MooreEtchingObserver>()},
            {OperationIds::Planarization, withObserver<PlanarizationOperation, PlanarizationObserver>()},
            {OperationIds::SpinCoating, withObserver<SpinCoatingOperation, SpinCoatingObserver>()},
            {OperationIds::PVD, withObserver<AnisotropicFilmDepositionOperation, CVDObserver>()},
            {OperationIds::BCAWetEtching, withObserver<AtomisticSiWetEtchingOperation, AtomicSiBCAEtchObserver>()},
            {OperationIds::ContinuousWetEtching, withObserver<ContinousWetEtchOperation, CCAWetEtchingObserver>()},
            {OperationIds::SimpleRIE, withObserver<SimpleReactiveIonEtchingOperation, SimpleRIEObserver>()}};
}

// A CVD of 1 of the first offered material through its dialog, to be undone.
void deposit(TestWindow &w, const VolumePtr &v)
{
    // The spin box is looked up without an object name, so this takes the first one found in the
    // dialog. The step must finish, because its "Isotropic Deposition" record is the one
    // CancelCase later expects to be still on top of the Undo stack.
    w.run<QDialog>(v, OperationIds::CVD, [](QDialog *d) {
        d->findChild<QDoubleSpinBox *>()->setValue(1.0);
        d->accept();
    });
}

// Selects an item by its text, which must match exactly and in case: "Thermal Si02" is written
// with a digit zero.
void choose(QDialog *d, const char *box, const QString &text)
{
    QComboBox *combo = child<QComboBox>(d, box);
    combo->setCurrentIndex(combo->findText(text));
    // findText() gives -1 for an unknown text, which clears the selection and leaves another
    // current text. A QTest check would only return from this function, and the caller would go on
    // to accept the dialog with the wrong material; qFatal ends the run instead.
    if (combo->currentText() != text)
        qFatal("no item %s", qPrintable(text));
}

// Si below z = 6 with Cu on its top at x < 4, in a 10 × 6 × 14 volume.
VolumePtr plated()
{
    // Material 1 fills z = 0 to 4, which is 10 * 6 * 5 = 300 cells, and material 5 covers 4 * 6 =
    // 24 cells at z = 5. All else is 0, so the surface has one step of height 1 between x = 3 and
    // x = 4. The expected counts in the tests below follow from this shape.
    return makeCellVolume(10, 6, 14, [](int x, int, int z) { return z < 5 ? 1 : (z == 5 && x < 4 ? 5 : 0); });
}

// A step to be cancelled on plated(), after a CVD when depositFirst; the
// console lines from first on are the step's.
struct CancelCase
{
    // In the body the name depositFirst means the parameter, which equals the member. The volume
    // is added from the initializer list, so the window must already exist by then.
    explicit CancelCase(bool depositFirst) : depositFirst(depositFirst), v(w.addVolume(plated()))
    {
        if (depositFirst)
            deposit(w, v);
        // Both snapshots come after the optional CVD. Taken earlier, they would make the CVD's own
        // cells and console lines look like effects of the cancelled step.
        before = cellBytes(v);
        first = w.log.size();
    }
    // Nothing current, no cell changed, and the CVD (if any) still the Undo.
    void checkNothingChanged()
    {
        // A failing check returns from this function only and not from the test that called it, so
        // callers use it as their last statement.
        QVERIFY(!w.context.getCurrentOperation());
        QCOMPARE(cellBytes(v), before);
        // Without a CVD the Undo name must be empty: a cancelled step may not push a record. With
        // one, the CVD's name must still be on top.
        QCOMPARE(w.undoName(), std::string(depositFirst ? "Isotropic Deposition" : ""));
    }

    const bool depositFirst;
    // Members are initialized in the order of declaration, whatever the initializer list says. v
    // is made by w.addVolume(), so w has to stay above v. Destruction runs the other way, and the
    // window goes after the volume pointer.
    TestWindow w{undoableSteps()};
    const VolumePtr v;
    QByteArray before;
    // Index into w.log of the first line written after the set-up; 0 when no CVD ran and nothing
    // was logged.
    int first = 0;
};

} // namespace

// Qt Test calls each private slot as a test and uses a slot named with the ending _data to fill
// the table of the test it is named after. The class has no fields: each test makes its own
// context or window, so tests can run alone or in any order.
class TestUndoableFilmSteps : public QObject
{
    Q_OBJECT

private slots:
    // Each step from its dialog: its console lines, its result, its Undo
    // name; Undo and Redo give back the documents byte for byte.
    void stepFromItsDialogUndoAndRedo_data()
    {
        // Column names and types must match the QFETCH lines of the test. name serves both as the
        // prefix of the closing console line and as the Undo name. cells is the count of material
        // in the whole volume after the step; plated() holds only materials 1 and 5, so for the
        // depositing rows it equals the cells added.
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("cells");

        // A lambda has its own type, and a row value must have exactly the type of its column,
        // hence the explicit Answer around it.
        QTest::newRow("electroplating") << OperationIds::Electrodeposition
            << Answer([](QDialog *d) {
                   child<QDoubleSpinBox>(d, "dblFilmThickness")->setValue(2.0);
                   choose(d, "cbxFilm", "Ni (bulk)");
                   choose(d, "cbxConductingFilm", "Cu (bulk)");
                   // Only the copper is plated, 2 thick. Per row in y: 4 * 2 cells on its top (x =
                   // 0 to 3, z = 6 and 7), 2 beside it at z = 5 (x = 4 and 5), and 1 across the
                   // edge at x = 4, z = 6, whose distance of about 1.4 is within 2. Over 6 rows
                   // that is 48 + 12 + 6 = 66.
                   d->accept();
               })
            << "Electroplating: Cell volume selected." << "Electroplating" << 7 << 4 * 6 * 2 + 2 * 6 + 6;
        // The silicon is open to the doping at x = 4 to 9, so 6 columns * 6 rows * 2 layers = 72
        // cells change. One more cell per row lies under the copper's edge at x = 3, z = 4, about
        // 1.4 from the open cell at x = 4, z = 5, which makes 78.
        QTest::newRow("doping") << OperationIds::Doping
            << Answer([](QDialog *d) {
                   choose(d, "cbxDopedMaterial", "P-doped Si (100)");
                   child<QDoubleSpinBox>(d, "dblDopingDepth")->setValue(2.0);
                   d->accept();
               })
            << "Doping: Cell volume selected." << "Doping" << 15 << 6 * 6 * 2 + 6;
        QTest::newRow("Moore deposition") << OperationIds::MooreDeposition
            << Answer([](QDialog *d) {
                   // The two Moore dialogs share their widget names, so the label tells which of
                   // them opened. On a mismatch QCOMPARE returns from the lambda before accept().
                   QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Film Thickness"));
                   choose(d, "cbxFilm", "Thermal Si02");
                   child<QSpinBox>(d, "sbxDimension")->setValue(3);
                   // Diagonal neighbours count as one step, so 3 steps fill a square reach. Per
                   // row: 4 columns * 3 above the copper (z = 6 to 8), 3 columns * 4 next to it (x
                   // = 4 to 6, z = 5 to 8, still reached from the copper), and 3 columns * 3
                   // farther out (z = 5 to 7). That is 33 * 6 = 198.
                   d->accept();
               })
            << "Moore film deposition: Cell volume selected." << "Moore film deposition" << 3 << (4 * 3 + 3 * 4 + 3 * 3) * 6;
        // Here the count is of the silicon that stays. A row in y holds 10 * 5 = 50 cells; two
        // steps remove z = 3 and 4 at x = 4 to 9, which is 12, and undercut the copper by two
        // columns, 4 more. So 34 * 6 = 204 remain. The log and Undo texts say "deposition" because
        // that is the name the etching operation reports.
        QTest::newRow("Moore etching") << OperationIds::MooreEtching
            << Answer([](QDialog *d) {
                   QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Etch Depth"));
                   choose(d, "cbxFilm", "Si");
                   child<QSpinBox>(d, "sbxDimension")->setValue(2);
                   d->accept();
               })
            << "Moore film deposition: Cell volume selected." << "Moore film deposition" << 1 << (50 - 16) * 6;
        // With a ratio of 1 and a thickness of 2 each of the 60 columns gains two cells: 120. The
        // selection line carries the step's name twice, and the test compares the text as a whole.
        QTest::newRow("PVD") << OperationIds::PVD
            << Answer([](QDialog *d) {
                   choose(d, "cbxMaterials", "Au (bulk)");
                   child<QDoubleSpinBox>(d, "dbxFilmThickness")->setValue(2.0);
                   child<QDoubleSpinBox>(d, "dbxHVRatio")->setValue(1.0);
                   d->accept();
               })
            << "Isotropic Deposition: Isotropic Deposition: Cell volume selected." << "Isotropic Deposition" << 9
            << 10 * 6 * 2;
    }
    void stepFromItsDialogUndoAndRedo()
    {
        QFETCH(unsigned, id);
        QFETCH(Answer, answer);
        QFETCH(QString, selected);
        QFETCH(QString, name);
        QFETCH(int, material);
        QFETCH(int, cells);
        TestWindow w(undoableSteps());
        VolumePtr v = w.addVolume(plated());
        // Taken after the volume is added and before the step, so that undoing the step alone must
        // lead back to it.
        const QByteArray before = w.document();
        w.run<QDialog>(v, id, answer);
        // The whole log is compared, so an extra line, such as a warning from the step, fails the
        // test as well.
        QCOMPARE(w.log, (QStringList{selected, name + ": Operation finished."}));
        QCOMPARE(countMaterial(v, material), cells);
        QCOMPARE(QString::fromStdString(w.context.getUndoRedoStack().getUndoName()), name);
        const QByteArray after = w.document();
        // Without this, a step that changed nothing would pass all the Undo and Redo comparisons
        // below.
        QVERIFY(after != before);

        QVERIFY(w.context.getUndoRedoStack().undo());
        QCOMPARE(w.document(), before);
        QCOMPARE(QString::fromStdString(w.context.getUndoRedoStack().getRedoName()), name);
        QVERIFY(w.context.getUndoRedoStack().redo());
        QCOMPARE(w.document(), after);
        // The second Undo shows that Redo left a record that can be undone again, and that it
        // still holds the first state.
        QVERIFY(w.context.getUndoRedoStack().undo());
        QCOMPARE(w.document(), before);
    }

    // The step's run fits, its faces do not: more than one chunk of them on
    // one slab, in a budget that holds the front marks and the fronts but no
    // second chunk.
    void facesShortOfMemoryCancelTheStep()
    {
        // Declared before the window, so it is destroyed after it and covers the whole test.
        PoolSize pool(1);
        TestWindow w(undoableSteps());
        // One flat surface of 100 * 100 = 10,000 columns at z = 10, wide enough to need many faces
        // within one slab.
        VolumePtr v = w.addVolume(makeCellVolume(100, 100, 20, [](int, int, int z) { return z < 10 ? 1 : 0; }));
        {
            // The inner block ends the limit right after the step. The volume and the window are
            // set up before it, and the comparisons run after it, outside the budget.
            MemoryLimit limit(1 << 20);
            w.run<QDialog>(v, OperationIds::PVD, [](QDialog *d) {
                choose(d, "cbxMaterials", "Au (bulk)");
                child<QDoubleSpinBox>(d, "dbxFilmThickness")->setValue(2.0);
                child<QDoubleSpinBox>(d, "dbxHVRatio")->setValue(1.0);
                d->accept();
            });
        }
        // The memory line must come between selection and cancel: the step reports the reason
        // first and then ends like any other cancelled step.
        QCOMPARE(w.log, (QStringList{"Isotropic Deposition: Isotropic Deposition: Cell volume selected.",
                                     "Isotropic Deposition: Not enough memory to run the step.",
                                     "Isotropic Deposition: Operation canceled."}));
        // The step had already run when its faces ran short, so this shows that no record of it
        // reached the Undo stack.
        QCOMPARE(w.undoName(), std::string());
        QVERIFY(!w.context.getCurrentOperation());
    }

    void recordKeysOfTheirOwn()
    {
        // A bare context is enough, since the operations are only constructed here; none gets a
        // volume or is ended.
        Core::OperationContext context;
        ElectrodepositionOperation plating(&context);
        DopingOperation doping(&context);
        AnisotropicFilmDepositionOperation pvd(&context);
        AnisotropicFilmDepositionOperation pvd2(&context);
        MooreNeighborhoodDepositionOperation mooreDeposition(&context);
        MooreNeighborhoodEtchingOperation mooreEtching(&context);
        QCOMPARE(plating.getUndoHelper().getName(), QString("Electroplating"));
        QCOMPARE(doping.getUndoHelper().getName(), QString("Doping"));
        QCOMPARE(pvd.getUndoHelper().getName(), QString("AnisotropicDeposition"));
        // Two operations of one type must not share a record id, or the records of two steps could
        // be mixed up. The two are constructed one directly after the other, which the + 1 relies
        // on.
        QCOMPARE(pvd2.getUndoHelper().getId(), pvd.getUndoHelper().getId() + 1);
        QCOMPARE(mooreDeposition.getUndoHelper().getName(), QString("MooreFilmDep"));
        QCOMPARE(mooreEtching.getUndoHelper().getName(), QString("MooreFilmEtch"));
        QCOMPARE(pvd.getId(), int(OperationIds::CVD)); // the PVD reports the CVD's type
        QCOMPARE(mooreEtching.getId(), int(OperationIds::MooreEtching));
        QCOMPARE(mooreEtching.getName(), std::string("Moore film deposition"));
    }

    // A PVD and a CVD of the same window, on two volumes of one size, each
    // undone to its own volume's state.
    void pvdAndCvdUndoToTheirOwnVolumes()
    {
        TestWindow w(undoableSteps());
        VolumePtr a = w.addVolume(plated());
        // The same 10 × 6 × 14 size matters: a record applied to the wrong volume would fit
        // without an error, and only the comparison of contents can show it. The fill differs from
        // plated(), with 8 * 60 = 480 cells of material 1.
        VolumePtr b = w.addVolume(makeCellVolume(10, 6, 14, [](int, int, int z) { return z < 8 ? 1 : 0; }));
        const QByteArray aBefore = materialBytes(a), bBefore = materialBytes(b);
        w.run<QDialog>(a, OperationIds::CVD, [](QDialog *d) {
            d->findChild<QDoubleSpinBox *>()->setValue(2.0);
            d->accept();
        });
        const QByteArray aAfter = materialBytes(a);
        // The dialog is accepted as it opens, with its preset values; the next line makes sure
        // that they deposit something.
        w.run<QDialog>(b, OperationIds::PVD, [](QDialog *d) { d->accept(); });
        QVERIFY(materialBytes(b) != bBefore);
        // Undo runs backwards, so the PVD on b goes first. a must keep its CVD at this point and
        // lose it only with the second Undo.
        QVERIFY(w.context.getUndoRedoStack().undo());
        QCOMPARE(materialBytes(b), bBefore);
        QCOMPARE(materialBytes(a), aAfter);
        QVERIFY(w.context.getUndoRedoStack().undo());
        QCOMPARE(materialBytes(a), aBefore);
        QCOMPARE(materialBytes(b), bBefore);
    }

    void siliconMarksTheLatticeStale_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("stale");
        QTest::newRow("electroplating Si") << OperationIds::Electrodeposition << Answer([](QDialog *d) {
            choose(d, "cbxFilm", "Si");
            choose(d, "cbxConductingFilm", "Cu (bulk)");
            d->accept();
        }) << true;
        QTest::newRow("electroplating Ni") << OperationIds::Electrodeposition << Answer([](QDialog *d) {
            choose(d, "cbxFilm", "Ni (bulk)");
            choose(d, "cbxConductingFilm", "Cu (bulk)");
            d->accept();
        }) << false;
        // A depth of 0 reaches no cell, and the flag is still expected to be set: for doping it
        // follows from the step having run and not from cells having changed.
        QTest::newRow("doping, even where nothing is reached") << OperationIds::Doping << Answer([](QDialog *d) {
            child<QDoubleSpinBox>(d, "dblDopingDepth")->setValue(0.0);
            d->accept();
        }) << true;
        QTest::newRow("Moore deposition of Si") << OperationIds::MooreDeposition << Answer([](QDialog *d) {
            choose(d, "cbxFilm", "Si");
            d->accept();
        }) << true;
        QTest::newRow("Moore deposition of oxide") << OperationIds::MooreDeposition << Answer([](QDialog *d) {
            choose(d, "cbxFilm", "Thermal Si02");
            d->accept();
        }) << false;
        QTest::newRow("Moore etching of Si") << OperationIds::MooreEtching << Answer([](QDialog *d) {
            choose(d, "cbxFilm", "Si");
            d->accept();
        }) << true;
        // Accepted with the material the dialog offers at first.
        QTest::newRow("PVD of Al") << OperationIds::PVD << Answer([](QDialog *d) { d->accept(); }) << false;
    }
    void siliconMarksTheLatticeStale()
    {
        QFETCH(unsigned, id);
        QFETCH(Answer, answer);
        QFETCH(bool, stale);
        TestWindow w(undoableSteps());
        VolumePtr v = w.addVolume(plated());
        CellVolumeStateTable &table = w.context.getCellVolumeStateTable();
        // The flag is cleared by hand, so a true afterwards can only come from the step. The table
        // is keyed by the volume's id.
        table.setSiLatticeStale(false, unsigned(v->getId()));
        w.run<QDialog>(v, id, answer);
        // A cancelled step would leave the flag false and let the rows that expect false pass
        // without testing anything.
        QVERIFY(w.log.last().endsWith(": Operation finished."));
        QCOMPARE(table.isSiLatticeStale(unsigned(v->getId())), stale);
    }

    void pvdOfSiliconMarksTheLatticeStale()
    {
        // Si is no PVD material; the operation takes any id.
        TestWindow w(undoableSteps());
        VolumePtr v = w.addVolume(plated());
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        // The selection must come before proceed(), which takes the volume from the context. The
        // four setters then supply the values that end() needs; with one missing the step cancels,
        // as guardsOfTheEnd shows.
        w.select(v);
        AnisotropicFilmDepositionOperation op(&w.context);
        op.proceed();
        op.setThickness(1.0f);
        op.setMaterial(1);
        op.setHorizontalRatio(1.0f);
        op.setDepositSide(1);
        op.end();
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        // The 300 cells of plated() plus one new cell on each of the 60 columns: 360.
        QCOMPARE(countMaterial(v, 1), 10 * 6 * 5 + 10 * 6);
    }

    // Ends that must not run: a missing value, no volume, a doped material
    // of 0, a ratio that is not finite and above 0. Each cancels with the
    // step's name and changes no cell; a CVD before it stays undoable.
    void guardsOfTheEnd_data()
    {
        // step selects the branch and the setters used in the test. refusal is an extra console
        // line and is empty where the step cancels without giving a reason.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("withVolume");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("depositFirst");
        QTest::addColumn<QString>("canceled");
        const QString doping = "Doping: Operation canceled.";
        const QString pvd = "Isotropic Deposition: Operation canceled.";
        const QString moore = "Moore film deposition: Operation canceled.";
        const QString spin = "Spin Coating: Operation canceled.";
        const QString planarization = "Planarization: Operation canceled!";
        const QString rie = "Simple RIE: Operation canceled.";
        QTest::newRow("doping without material") << "doping depth" << true << "" << false << doping;
        QTest::newRow("doping without depth") << "doping material" << true << "" << false << doping;
        // The rows without a volume set all their values, so the missing volume is the one thing
        // left that can cancel them.
        QTest::newRow("doping without volume") << "doping" << false << "" << false << doping;
        QTest::newRow("doping with material 0") << "doping 0" << true
                                                << "Doping: No doped material was chosen; the step is refused."
                                                << false << doping;
        QTest::newRow("PVD with three values") << "pvd 3" << true << "" << false << pvd;
        // Four calls, but only the thickness is set. An operation that merely counted its setter
        // calls up to four would run here with three values missing.
        QTest::newRow("PVD with one value set four times") << "pvd 1x4" << true << "" << false << pvd;
        QTest::newRow("PVD without volume") << "pvd" << false << "" << false << pvd;
        QTest::newRow("PVD ratio 0") << "pvd ratio 0" << true
            << "Isotropic Deposition: The horizontal ratio must be finite and above 0; the step is refused."
            << false << pvd;
        // NaN has a row of its own because NaN <= 0 is false: a check written that way would
        // refuse 0 and let NaN through.
        QTest::newRow("PVD ratio NaN") << "pvd ratio nan" << true
            << "Isotropic Deposition: The horizontal ratio must be finite and above 0; the step is refused."
            << false << pvd;
        QTest::newRow("Moore without steps") << "moore material" << true << "" << false << moore;
        QTest::newRow("Moore etching without volume") << "moore etch" << false << "" << false << moore;
        QTest::newRow("electroplating with two values") << "plating 2" << true << "" << false
                                                        << "Electroplating: Operation canceled.";
        QTest::newRow("spin coating with the material only") << "spin material" << true << "" << true << spin;
        QTest::newRow("spin coating with the height only") << "spin height" << true << "" << true << spin;
        QTest::newRow("planarization without heights") << "planarization" << true << "" << true << planarization;
        QTest::newRow("planarization with the maximum only") << "planarization maximum" << true << "" << true
                                                             << planarization;
        QTest::newRow("planarization with the minimum only") << "planarization minimum" << true << "" << true
                                                             << planarization;
        QTest::newRow("RIE with the material only") << "rie material" << true << "" << true << rie;
        QTest::newRow("RIE with the depth only") << "rie depth" << true << "" << true << rie;
    }
    void guardsOfTheEnd()
    {
        QFETCH(QString, step);
        QFETCH(bool, withVolume);
        QFETCH(QString, refusal);
        QFETCH(bool, depositFirst);
        QFETCH(QString, canceled);
        CancelCase c(depositFirst);
        TestWindow &w = c.w;
        const VolumePtr v = c.v;
        if (withVolume)
            w.select(v);
        // The operation holds a pointer to the context in c. op and volume are declared after c
        // and are therefore destroyed before it, while that context still exists.
        boost::shared_ptr<Operation> op;
        std::function<VolumePtr()> volume;
        // The selection comes first, as in the window; no observer.
        auto start = [&](const auto &o) {
            op = o;
            volume = [o]() { return o->getVolume(); };
            if (withVolume)
                o->proceed();
        };
        // In the step names the word after the family mostly names the value that is set, not the
        // one missing: "doping depth" sets the depth and leaves out the material. "doping 0" sets
        // both, with 0 as the material, while plain "doping" sets both with 14.
        if (step.startsWith("doping")) {
            auto d = boost::make_shared<DopingOperation>(&w.context);
            start(d);
            if (step != "doping material")
                d->setDepth(2.0f);
            if (step != "doping depth")
                d->setDopedMaterial(step == "doping 0" ? 0 : 14);
        } else if (step.startsWith("pvd")) {
            auto p = boost::make_shared<AnisotropicFilmDepositionOperation>(&w.context);
            start(p);
            if (step == "pvd 1x4") {
                for (int i = 0; i < 4; ++i)
                    p->setThickness(2.0f);
            } else {
                p->setThickness(2.0f);
                p->setMaterial(4);
                p->setDepositSide(1);
                // "pvd 3" stops at thickness, material and side. Plain "pvd" gets a valid ratio of
                // 1, and the two ratio rows differ from it only in this value and in having a
                // volume.
                if (step != "pvd 3")
                    p->setHorizontalRatio(step == "pvd ratio 0" ? 0.0f
                                          : step == "pvd ratio nan" ? std::numeric_limits<float>::quiet_NaN()
                                                                    : 1.0f);
            }
        } else if (step.startsWith("moore")) {
            boost::shared_ptr<MooreNeighborhoodOperation> m;
            if (step == "moore etch")
                m = boost::make_shared<MooreNeighborhoodEtchingOperation>(&w.context);
            else
                m = boost::make_shared<MooreNeighborhoodDepositionOperation>(&w.context);
            start(m);
            m->setMaterial(1);
            // "moore material" leaves the steps unset; "moore etch" sets both values and lacks the
            // volume.
            if (step != "moore material")
                m->setSteps(2);
        } else if (step.startsWith("spin")) {
            // This c hides the CancelCase c until the branch ends; the c used after the branches
            // is the fixture again.
            auto c = boost::make_shared<SpinCoatingOperation>(&w.context);
            start(c);
            // 14 is the z size of plated(), known to the operation once proceed() has taken the
            // volume. The height of 15 set below lies above it.
            QCOMPARE(c->getVolumeHeight(), 14u);
            if (step == "spin material")
                c->setMaterial(Pdms);
            else
                c->setHeight(15);
        } else if (step.startsWith("planarization")) {
            auto p = boost::make_shared<PlanarizationOperation>(&w.context);
            start(p);
            // Plain "planarization" sets neither limit; the other two rows set just one of them.
            QCOMPARE(p->getVolumeHeight(), 14u);
            if (step == "planarization maximum")
                p->setMaximumHeight(5);
            if (step == "planarization minimum")
                p->setMinimumHeight(2);
        } else if (step.startsWith("rie")) {
            auto r = boost::make_shared<SimpleReactiveIonEtchingOperation>(&w.context);
            start(r);
            if (step == "rie material")
                r->setMaterial(Oxide);
            else
                r->setDepth(3.0);
        } else {
            // Thickness and material are given, but no conducting film, the third value that the
            // dialog rows choose.
            auto e = boost::make_shared<ElectrodepositionOperation>(&w.context);
            start(e);
            e->setThickness(2.0f);
            e->setMaterial(7);
        }
        QCOMPARE(canceled.section(':', 0, 0), QString::fromStdString(op->getName()));
        // A null pointer is expected where nothing was selected, so the rows without a volume do
        // test that case.
        QCOMPARE(volume(), withVolume ? v : VolumePtr());
        op->end();
        const QStringList lines = w.log.mid(c.first);
        QStringList expected;
        // The selection line is copied from the log, so here only its presence and place count,
        // not its text. "pvd ratio 0" thus expects three lines (selection, refusal, cancel), and
        // "pvd" without a volume only the cancel.
        if (withVolume)
            expected << lines.value(0);
        if (!refusal.isEmpty())
            expected << refusal;
        expected << canceled;
        QCOMPARE(lines, expected);
        c.checkNothingChanged();
    }

    // The dialog's Cancel of the Moore steps and the steps that cannot be
    // undone cancels at once; the others leave the step current until it is
    // cancelled. No cell changes and a CVD before it stays undoable.
    void dialogCancel_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<bool>("depositFirst");
        // Tells whether reject() alone ends the step or the context has to cancel it afterwards.
        QTest::addColumn<bool>("cancelsAtOnce");
        QTest::addColumn<QString>("canceled");
        QTest::newRow("electroplating") << OperationIds::Electrodeposition << false << false << "Electroplating: Operation canceled.";
        QTest::newRow("doping") << OperationIds::Doping << false << false << "Doping: Operation canceled.";
        QTest::newRow("Moore deposition") << OperationIds::MooreDeposition << false << true << "Moore film deposition: Operation canceled.";
        QTest::newRow("Moore etching") << OperationIds::MooreEtching << false << true << "Moore film deposition: Operation canceled.";
        QTest::newRow("PVD") << OperationIds::PVD << false << false << "Isotropic Deposition: Operation canceled.";
        QTest::newRow("spin coating") << OperationIds::SpinCoating << true << true << "Spin Coating: Operation canceled.";
        QTest::newRow("planarization") << OperationIds::Planarization << true << true << "Planarization: Operation canceled!";
        QTest::newRow("simple RIE") << OperationIds::SimpleRIE << true << true << "Simple RIE: Operation canceled.";
        QTest::newRow("bca") << OperationIds::BCAWetEtching << false << true << "BCA Wet Etch: Operation canceled.";
        QTest::newRow("cca") << OperationIds::ContinuousWetEtching << false << true << "Continuous Wet Etch: Operation canceled.";
    }
    void dialogCancel()
    {
        QFETCH(unsigned, id);
        QFETCH(bool, depositFirst);
        QFETCH(bool, cancelsAtOnce);
        QFETCH(QString, canceled);
        CancelCase c(depositFirst);
        TestWindow &w = c.w;
        const VolumePtr v = c.v;
        QCOMPARE(w.run<QDialog>(v, id, [](QDialog *d) { d->reject(); }), 1);
        // Two lines are the selection and the cancel; one line means that the step is still
        // waiting as the current operation. Subtracting c.first leaves out the lines of the CVD
        // that ran before.
        QCOMPARE(w.log.size() - c.first, cancelsAtOnce ? 2 : 1);
        QCOMPARE(bool(w.context.getCurrentOperation()), !cancelsAtOnce);
        if (!cancelsAtOnce)
            w.context.cancelCurrentOperation();
        // By now both kinds of step have been cancelled, so the same checks fit: the first line
        // begins with the step's name and the last is its cancel text.
        QCOMPARE(w.log.value(c.first).section(':', 0, 0), canceled.section(':', 0, 0));
        QCOMPARE(w.log.last(), canceled);
        // Opening and cancelling a step, the silicon wet etches included, must not leave a lattice
        // attached to the volume.
        QVERIFY(!v->getSiLattice());
        c.checkNothingChanged();
    }
};

// The macro's main() creates the application object that the dialogs need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUndoableFilmSteps)
#include "tst_undoablefilmsteps.moc"
