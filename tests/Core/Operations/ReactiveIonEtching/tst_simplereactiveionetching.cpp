/*
 * Checks a dry etch that strips cells of one material layer by layer from above, from below or
 * from both sides, first on the bare algorithm and then through its dialog and operation. Volumes
 * are described by functions that map x, y, z to a material, so a starting shape and its expected
 * result are written the same way and compared directly. The later tests run inside a StepWindow,
 * whose log, lattice flags and undo stack show what the operation does around the etch. The
 * callback made by etch ends by accepting the dialog, so a test that wants to read the dialog's
 * values must do so before calling it.
 */
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"
#include "Core/Operations/operationids.h"
#include "Model/Materials/material.h"
#include "UI/Observers/simplerieobserver.h"
#include "UI/Operations/simpleriedialog.h"

#include "cellvolumes.h"
#include "debuglines.h"
#include "markcounting.h"
#include "memorylimit.h"
#include "poolsizes.h"
#include "stepwindow.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <climits>

using namespace Core::Operations;
using Ui::Operations::SimpleRIEDialog;

namespace {
// Plain int constants give the data rows the exact type of their int columns; QTest does not
// convert a value to its column's type.
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Top = SimpleReactiveIonEtching::FromTop;
const int Bottom = SimpleReactiveIonEtching::FromBottom;

// Maps a cell to its material id, 0 for empty. The data rows wrap functions and lambdas in
// Fill(...) because a bare lambda has its own type and would not match the column.
typedef std::function<int(int, int, int)> Fill;

// Oxide below z = 10, a 5-layer Si film (z 10..14), empty above.
int filmOnOxide(int, int, int z) { return z < 10 ? Oxide : (z < 15 ? Si : 0); }
// A free-standing Si film, z 5..8.
int freeFilm(int, int, int z) { return z >= 5 && z < 9 ? Si : 0; }
// A 2 × 2 Si pillar at x, y 4..5, z 0..9.
int pillar(int x, int y, int z) { return x >= 4 && x < 6 && y >= 4 && y < 6 && z < 10 ? Si : 0; }
// Si filling the volume's whole height.
int full(int, int, int) { return Si; }

typedef StepWindow<SimpleReactiveIonEtchingOperation, Ui::Observers::SimpleRIEObserver> Window;

// Sets the dialog's values and presses OK.
std::function<void(SimpleRIEDialog *)> etch(unsigned material, int depth, bool top, bool bottom)
{
    // Captures by value, because the callback runs after this function has returned and its
    // parameters are gone.
    return [=](SimpleRIEDialog *d) {
        auto *box = child<QComboBox>(d, "cbxFilm");
        box->setCurrentIndex(comboIndexOf(box, material));
        // QSpinBox silently limits a value to its range, so a depth outside that range would test
        // a different depth from the one in the data row.
        child<QSpinBox>(d, "sbxEtchDepth")->setValue(depth);
        child<QCheckBox>(d, "chkEtchFromTop")->setChecked(top);
        child<QCheckBox>(d, "chkEtchFromBottom")->setChecked(bottom);
        d->accept();
    };
}
} // namespace

// Needed for addColumn and QFETCH, which look the type up in Qt's meta-type system. The macro
// specialises a Qt template, so it must stand in the global namespace.
Q_DECLARE_METATYPE(Fill)

class TestSimpleReactiveIonEtching : public QObject
{
    Q_OBJECT

private slots:
    void etchesLayerByLayer_data()
    {
        // Depth counts layers, and the volume is 20 cells high, so z runs from 0 to 19.
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("directions");
        QTest::addColumn<int>("depth");
        QTest::addColumn<Fill>("expected");
        // Three steps take z = 14, 13 and 12, which leaves silicon at z = 10 and 11.
        QTest::newRow("film on oxide, top, depth 3") << Fill(filmOnOxide) << Top << 3
                                                     << Fill([](int, int, int z) { return z < 10 ? Oxide : (z < 12 ? Si : 0); });
        QTest::newRow("deeper than the film stops at the oxide") << Fill(filmOnOxide) << Top << 99
                                                                 << Fill([](int, int, int z) { return z < 10 ? Oxide : 0; });
        // The film's lowest cells at z = 10 rest on oxide at z = 9. A bottom surface needs an
        // empty cell below, so the etch finds nothing to start from.
        QTest::newRow("film on oxide, bottom: no surface below") << Fill(filmOnOxide) << Bottom << 3 << Fill(filmOnOxide);
        QTest::newRow("free film, bottom, depth 1") << Fill(freeFilm) << Bottom << 1
                                                    << Fill([](int, int, int z) { return z >= 6 && z < 9 ? Si : 0; });
        // The steps take z = 5, 6 and 7 and leave the single layer z = 8.
        QTest::newRow("free film, bottom, depth 3") << Fill(freeFilm) << Bottom << 3
                                                    << Fill([](int, int, int z) { return z == 8 ? Si : 0; });
        // One step takes a layer from each side, z = 5 and z = 8. The parentheses are needed
        // because << binds tighter than |.
        QTest::newRow("free film, both, depth 1") << Fill(freeFilm) << (Top | Bottom) << 1
                                                  << Fill([](int, int, int z) { return z >= 6 && z < 8 ? Si : 0; });
        // The first step leaves z = 6 and 7. The second takes one from above and the other from
        // below, so four layers go in two steps.
        QTest::newRow("free film, both, depth 2 removes it") << Fill(freeFilm) << (Top | Bottom) << 2
                                                             << Fill([](int, int, int) { return 0; });
        QTest::newRow("no direction etches nothing") << Fill(freeFilm) << 0 << 5 << Fill(freeFilm);
        // Side cells have empty neighbours in x and y from the start, yet only z = 9, 8 and 7 go.
        // An etch that also worked sideways would remove the 2 × 2 pillar in its first step.
        QTest::newRow("pillar loses its top, not its sides") << Fill(pillar) << Top << 3 << Fill([](int x, int y, int z) {
            return pillar(x, y, z) && z < 7 ? Si : 0;
        });
        QTest::newRow("z = 0 is never a bottom surface") << Fill(pillar) << Bottom << 3 << Fill(pillar);
        // The silicon reaches z = 19, where there is no cell above that could be empty, so the
        // volume's edge does not count as open space.
        QTest::newRow("the top layer is never a top surface") << Fill(full) << Top << 3 << Fill(full);
    }

    void etchesLayerByLayer()
    {
        QFETCH(Fill, fill);
        QFETCH(int, directions);
        QFETCH(int, depth);
        QFETCH(Fill, expected);
        auto v = makeCellVolume(10, 10, 20, fill);
        SimpleReactiveIonEtching etching(v.get(), Si, depth, directions);
        QVERIFY(etching.runEtching());
        QCOMPARE(materialBytes(v), materialBytes(makeCellVolume(10, 10, 20, expected)));
        // Both arrays agree afterwards.
        const auto *cells = v->lockCells();
        const auto *next = v->lockNextCells();
        bool same = true;
        for (unsigned i = 0; i < v->getCellCount(); ++i)
            same = same && cells[i].material == next[i].material;
        // Both arrays are unlocked before the check, since a failing QVERIFY returns from the
        // function at once and would leave them locked.
        v->unlockCells();
        v->unlockNextCells();
        QVERIFY(same);
    }

    void otherMaterialsAndFieldsStay()
    {
        auto v = makeCellVolume(10, 10, 20, filmOnOxide);
        const QByteArray before = cellBytes(v);
        // An etched material with no surface, and material 0 (an empty list).
        for (int material : {Oxide, 0}) {
            SimpleReactiveIonEtching etching(v.get(), material, 5, Top | Bottom);
            QVERIFY(etching.runEtching());
        }
        QCOMPARE(cellBytes(v), before);
    }

    void logsEverySlabsSurfaceAfterEachStep_data()
    {
        // A 9 × 2 film on oxide: four threads give slabs of 2, 2, 2 and 3
        // columns in x, so surfaces of 4, 4, 4 and 6 cells.
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("lines");
        // Builds the expected lines as "slab: size", one per slab and step. For example, steps(2,
        // {"4", "6"}) gives "0: 4", "1: 6", "0: 4", "1: 6".
        const auto steps = [](int count, const QStringList &sizes) {
            QStringList lines;
            for (int step = 0; step < count; ++step)
                for (int slab = 0; slab < sizes.size(); ++slab)
                    lines << QString("%1: %2").arg(slab).arg(sizes[slab]);
            return lines;
        };
        // The surface logged is the one left after a step, so two steps give two lines per slab
        // and the starting surface has none.
        QTest::newRow("four slabs, two steps") << 4 << 2 << steps(2, {"4", "4", "4", "6"});
        // The fifth step empties the film: the new surfaces are empty.
        QTest::newRow("four slabs, through the film")
            << 4 << 99 << steps(4, {"4", "4", "4", "6"}) + steps(1, {"0", "0", "0", "0"});
        // A single slab holds the whole 9 × 2 surface, 18 cells, and depth 3 leaves two of the
        // five layers.
        QTest::newRow("one slab") << 1 << 3 << steps(3, {"18"});
        QTest::newRow("no step") << 4 << 0 << QStringList();
    }
    void logsEverySlabsSurfaceAfterEachStep()
    {
        QFETCH(int, threads);
        QFETCH(int, depth);
        QFETCH(QStringList, lines);
        enableDebugLines({"kelvane.process"});
        PoolSize pool(threads);
        auto v = makeCellVolume(9, 2, 20, filmOnOxide);
        QStringList seen;
        {
            DebugLines log;
            SimpleReactiveIonEtching etching(v.get(), Si, depth, Top);
            QVERIFY(etching.runEtching());
            // qDebug puts a space between its arguments, which explains the doubled spaces in the
            // pattern. Every captured line has to match, so an additional message in this category
            // fails the test too.
            const QRegularExpression line("^kelvane\\.process: Core/Operations/ReactiveIonEtching/simplereactiveionetching "
                                          "\\d+ .*Surface list size for thread  (\\d+) :  (\\d+)$");
            for (const QString &l : log.lines()) {
                const QRegularExpressionMatch m = line.match(l);
                QVERIFY2(m.hasMatch(), qPrintable(l));
                seen << m.captured(1) + ": " + m.captured(2);
            }
        }
        enableDebugLines({});
        // The slabs of one step log in any order.
        seen.sort();
        // Sorting both lists drops the order of the steps as well, so the comparison covers which
        // lines appear and how often, not when.
        lines.sort();
        QCOMPARE(seen, lines);
    }

    void hugeDepthStopsWhenNothingIsLeft_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("INT_MAX") << INT_MAX;
        QTest::newRow("exactly the film") << 5;
    }

    void hugeDepthStopsWhenNothingIsLeft()
    {
        QFETCH(int, depth);
        auto v = makeCellVolume(10, 10, 20, filmOnOxide);
        // The film rests on oxide, so the bottom direction adds nothing and the five layers take
        // five steps, not three.
        SimpleReactiveIonEtching etching(v.get(), Si, depth, Top | Bottom);
        QVERIFY(etching.runEtching());
        QCOMPARE(countMaterial(v, Si), 0);
        QCOMPARE(countMaterial(v, Oxide), 1000);
        // Five steps empty the film; the front is empty after them.
        QCOMPARE(etching.getIterationsRun(), 5);
        // 10 × 10 columns of five layers make 500 cells, each counted once. The cast is there
        // because QCOMPARE wants the same type on both sides.
        QCOMPARE(etching.getCellsReached(), uint64_t(500));
    }

    void sameResultForAnyPoolSize_data()
    {
        // 9 wide gives eight slabs of one cell and a last one of two for 8
        // threads, and one slab for 13.
        QTest::addColumn<unsigned>("sizeX");
        QTest::newRow("100 wide") << 100u;
        QTest::newRow("9 wide") << 9u;
    }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        // Si columns of varying heights over oxide, with voids inside.
        const Fill rough = [](int x, int y, int z) {
            if (z < 3)
                return Oxide;
            if ((x * 7 + y * 3 + z) % 11 == 0)
                return 0;
            return z < 8 + (x * 5 + y * 3) % 9 ? Si : 0;
        };
        // The engine checks that every emptied cell is marked for phase 2.
        MarkCounting counting;
        checkSameForPoolSizes([sizeX, rough]() { return makeCellVolume(sizeX, 13, 20, rough); },
                              [](Model::Automaton::TotalVolume *v) {
                                  // The result folds both conditions into one bool, so an emptied
                                  // cell that was not marked fails the run even when the cells
                                  // come out right.
                                  SimpleReactiveIonEtching etching(v, Si, 4, Top | Bottom);
                                  return etching.runEtching() && etching.getUnmarkedWrites() == 0;
                              });
    }

    void etchesThroughItsDialog_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<int>("depth");
        // Lists the z layers that still hold silicon, out of the film's 5 to 8.
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("top, depth 1") << true << false << 1 << QList<int>({5, 6, 7});
        QTest::newRow("bottom, depth 1") << false << true << 1 << QList<int>({6, 7, 8});
        QTest::newRow("both, depth 1") << true << true << 1 << QList<int>({6, 7});
        QTest::newRow("neither") << false << false << 3 << QList<int>({5, 6, 7, 8});
        QTest::newRow("both, the dialog's largest depth") << true << true << 999999999 << QList<int>();
    }

    void etchesThroughItsDialog()
    {
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        QFETCH(int, depth);
        QFETCH(QList<int>, kept);
        Window w(OperationIds::SimpleRIE);
        auto v = w.addVolume(makeCellVolume(6, 6, 14, freeFilm));
        // Clears the flag first, so that finding it set at the end can only come from the etch.
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        QList<int> defaults;
        w.run<SimpleRIEDialog>(v, OperationIds::SimpleRIE, [&](SimpleRIEDialog *d) {
            // Reads the dialog as it opens, before etch overwrites the values and accepts it. The
            // check boxes go into the int list as 1 or 0.
            defaults << child<QSpinBox>(d, "sbxEtchDepth")->value() << child<QSpinBox>(d, "sbxEtchDepth")->minimum()
                     << child<QCheckBox>(d, "chkEtchFromTop")->isChecked()
                     << child<QCheckBox>(d, "chkEtchFromBottom")->isChecked();
            etch(Si, depth, top, bottom)(d);
        });
        QCOMPARE(defaults, QList<int>({1, 1, 1, 0}));
        QCOMPARE(w.log, QStringList({"Simple RIE: Cell volume selected.", "Simple RIE: Operation finished."}));
        // Samples one column layer by layer; the count after it, 36 cells per kept layer, covers
        // the rest of the 6 × 6 area.
        for (int z = 0; z < 14; ++z)
            QCOMPARE(materialAt(v, 3, 2, z), kept.contains(z) ? Si : 0);
        QCOMPARE(countMaterial(v, Si), 36 * kept.size());
        // This holds for the "neither" row as well, so the flag follows from a finished etch of
        // silicon and not from the number of cells removed.
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
    }

    void etchDropsTheUndoRecords()
    {
        // Si below z = 6 under 2 cells of CVD oxide; RIE of the oxide.
        Window w(OperationIds::SimpleRIE);
        auto v = w.addVolume(makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 6 ? Si : 0; }));
        w.deposit(v, 2.0);
        QCOMPARE(w.undoName(), std::string("Isotropic Deposition"));
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        w.run<SimpleRIEDialog>(v, OperationIds::SimpleRIE, etch(Oxide, 1, true, false));
        // The deposit covers z = 6 and 7 with oxide, 72 cells. One step from above takes z = 7 and
        // leaves 36 at z = 6.
        QCOMPARE(countMaterial(v, Oxide), 36);
        QCOMPARE(materialAt(v, 0, 0, 6), Oxide);
        // Oxide is not silicon.
        QVERIFY(!w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        QCOMPARE(w.undoName(), std::string());
        const QByteArray etched = cellBytes(v);
        // An empty name alone would not prove that the record is gone, so the test also tries to
        // undo and checks that the cells stay as etched.
        QVERIFY(!w.context.getUndoRedoStack().undo());
        QCOMPARE(cellBytes(v), etched);
    }

    void redoAfterTheEtchCannotWipeIt()
    {
        // CVD, Undo, then the etch: the CVD's redo record holds the cells
        // from before the etch, so a Redo would silently bring them back.
        Window w(OperationIds::SimpleRIE);
        auto v = w.addVolume(makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 6 ? Si : 0; }));
        w.deposit(v, 2.0);
        QVERIFY(w.context.getUndoRedoStack().undo());
        QCOMPARE(w.context.getUndoRedoStack().getRedoName(), std::string("Isotropic Deposition"));
        w.run<SimpleRIEDialog>(v, OperationIds::SimpleRIE, etch(Si, 2, true, false));
        // The undo took the oxide away, so the silicon's top at z = 5 is open and two steps leave
        // z = 0 to 3.
        QCOMPARE(countMaterial(v, Si), 36 * 4);
        QCOMPARE(w.context.getUndoRedoStack().getRedoName(), std::string());
        const QByteArray etched = cellBytes(v);
        QVERIFY(!w.context.getUndoRedoStack().redo());
        QCOMPARE(cellBytes(v), etched);
    }

    void etchShortOfMemoryDropsTheHistory()
    {
        // An etch that cannot run, or is cut short by memory, may have
        // changed cells: no undo may revert them after it.
        Window w(OperationIds::SimpleRIE);
        auto v = w.addVolume(makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 6 ? Si : 0; }));
        w.deposit(v, 2.0);
        // Drops the lines logged by the deposit, so the comparison below sees the etch alone.
        w.log.clear();
        {
            // The limit is confined to this block, so the checks after it run with memory
            // available again.
            MemoryLimit limit(64);
            w.run<SimpleRIEDialog>(v, OperationIds::SimpleRIE, etch(Oxide, 1, true, false));
        }
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        QCOMPARE(w.log, (QStringList{"Simple RIE: Cell volume selected.",
                                     "Simple RIE: This step cannot be undone; the undo history was cleared.",
                                     "Simple RIE: Not enough memory to run the step.",
                                     "Simple RIE: Operation canceled."}));
        QCOMPARE(w.undoName(), std::string());
        QVERIFY(!w.context.getCurrentOperation());
    }

    void depthIsClamped_data()
    {
        // The film has four layers, so a remaining count of 4 means that the depth became zero
        // steps and 0 that it was more than enough. Fractions are cut off, not rounded: 2.9
        // removes two layers.
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("remaining");
        QTest::newRow("1e300") << 1e300 << 0;
        QTest::newRow("infinity") << double(INFINITY) << 0;
        QTest::newRow("2.9 is two layers") << 2.9 << 2;
        QTest::newRow("negative") << -5.0 << 4;
        QTest::newRow("NaN") << double(NAN) << 4;
    }

    void depthIsClamped()
    {
        QFETCH(double, depth);
        QFETCH(int, remaining);
        Window w(OperationIds::SimpleRIE);
        auto v = w.addVolume(makeCellVolume(6, 6, 14, freeFilm));
        w.select(v);
        // Drives the operation by hand, because the dialog's integer spin box cannot pass on a
        // fraction, an infinity or a NaN. No direction is set, and the 2.9 row relies on the
        // default being a single one: etching from both sides would leave nothing.
        auto op = boost::make_shared<SimpleReactiveIonEtchingOperation>(&w.context);
        op->proceed();
        op->setMaterial(Si);
        op->setDepth(depth);
        op->end();
        QCOMPARE(w.log.last(), QString("Simple RIE: Operation finished."));
        QCOMPARE(countMaterial(v, Si), 36 * remaining);
    }
};

QTEST_MAIN(TestSimpleReactiveIonEtching)
#include "tst_simplereactiveionetching.moc"
