#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/dopingoperation.h"
#include "Core/Operations/electrodepositionoperation.h"
#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Persistence/documentarchiver.h"
#include "UI/Observers/cvdobserver.h"
#include "UI/Observers/dopingoptionsobserver.h"
#include "UI/Observers/electrodepositionobserver.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Observers/mooredepositionobserver.h"
#include "UI/Observers/mooreetchingobserver.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "memorylimit.h"
#include "recordingobservers.h"
#include "stepfactory.h"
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
Q_DECLARE_METATYPE(Answer)

namespace {

struct Window
{
    Window()
    {
        using namespace Ui::Observers;
        // The window factory's rows of these steps.
        context.setOperationFactory(boost::make_shared<StepFactory>(
            &context, std::map<unsigned, StepMaker>{
                          {OperationIds::CVD,
                           withObserver<IsotropicFilmDepositionOperation, IsotropicFilmDepositionObserver>()},
                          {OperationIds::Electrodeposition,
                           withObserver<ElectrodepositionOperation, ElectrodepositionObserver>()},
                          {OperationIds::Doping, withObserver<DopingOperation, DopingOptionsObserver>()},
                          {OperationIds::MooreDeposition,
                           withObserver<MooreNeighborhoodDepositionOperation, MooreDepositionObserver>()},
                          {OperationIds::MooreEtching,
                           withObserver<MooreNeighborhoodEtchingOperation, MooreEtchingObserver>()},
                          {OperationIds::PVD, withObserver<AnisotropicFilmDepositionOperation, CVDObserver>()}}));
        context.getConsoleModel().addObserver(boost::make_shared<ConsoleRecorder>(&context.getConsoleModel(), &log));
    }
    VolumePtr addVolume(const VolumePtr &volume)
    {
        context.getDocument().addObject(volume);
        return volume;
    }
    void select(const VolumePtr &v) { context.getViewInputState().setSelectedObjects({v}); }
    QByteArray document()
    {
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        Model::Persistence::DocumentArchiver::writeDocument(writer, context);
        return bytes;
    }
    // Runs a step from its id on the volume, answering its dialog.
    void run(unsigned id, const VolumePtr &v, const std::function<void(QDialog *)> &answer)
    {
        select(v);
        DialogDriver<QDialog> driver(answer);
        context.activateOperation(id);
    }
    Core::UndoRedoStack &stack() { return context.getUndoRedoStack(); }

    Core::OperationContext context;
    QStringList log;
};

void choose(QDialog *d, const char *box, const QString &text)
{
    QComboBox *combo = child<QComboBox>(d, box);
    combo->setCurrentIndex(combo->findText(text));
    if (combo->currentText() != text)
        qFatal("no item %s", qPrintable(text));
}

// Si below z = 6 with Cu on its top at x < 4, in a 10 × 6 × 14 volume.
VolumePtr plated()
{
    return makeCellVolume(10, 6, 14, [](int x, int, int z) { return z < 5 ? 1 : (z == 5 && x < 4 ? 5 : 0); });
}

} // namespace

class TestUndoableFilmSteps : public QObject
{
    Q_OBJECT

private slots:
    // Each step from its dialog: its console lines, its result, its Undo
    // name; Undo and Redo give back the documents byte for byte.
    void stepFromItsDialogUndoAndRedo_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("cells");

        QTest::newRow("electroplating") << OperationIds::Electrodeposition
            << Answer([](QDialog *d) {
                   child<QDoubleSpinBox>(d, "dblFilmThickness")->setValue(2.0);
                   choose(d, "cbxFilm", "Ni (bulk)");
                   choose(d, "cbxConductingFilm", "Cu (bulk)");
                   d->accept();
               })
            << "Electroplating: Cell volume selected." << "Electroplating" << 7 << 4 * 6 * 2 + 2 * 6 + 6;
        QTest::newRow("doping") << OperationIds::Doping
            << Answer([](QDialog *d) {
                   choose(d, "cbxDopedMaterial", "P-doped Si (100)");
                   child<QDoubleSpinBox>(d, "dblDopingDepth")->setValue(2.0);
                   d->accept();
               })
            << "Doping: Cell volume selected." << "Doping" << 15 << 6 * 6 * 2 + 6;
        QTest::newRow("Moore deposition") << OperationIds::MooreDeposition
            << Answer([](QDialog *d) {
                   QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Film Thickness"));
                   choose(d, "cbxFilm", "Thermal Si02");
                   child<QSpinBox>(d, "sbxDimension")->setValue(3);
                   d->accept();
               })
            << "Moore film deposition: Cell volume selected." << "Moore film deposition" << 3 << (4 * 3 + 3 * 4 + 3 * 3) * 6;
        QTest::newRow("Moore etching") << OperationIds::MooreEtching
            << Answer([](QDialog *d) {
                   QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Etch Depth"));
                   choose(d, "cbxFilm", "Si");
                   child<QSpinBox>(d, "sbxDimension")->setValue(2);
                   d->accept();
               })
            << "Moore film deposition: Cell volume selected." << "Moore film deposition" << 1 << (50 - 16) * 6;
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
        Window w;
        VolumePtr v = w.addVolume(plated());
        const QByteArray before = w.document();
        w.run(id, v, answer);
        QCOMPARE(w.log, (QStringList{selected, name + ": Operation finished."}));
        QCOMPARE(countMaterial(v, material), cells);
        QCOMPARE(QString::fromStdString(w.stack().getUndoName()), name);
        const QByteArray after = w.document();
        QVERIFY(after != before);

        QVERIFY(w.stack().undo());
        QCOMPARE(w.document(), before);
        QCOMPARE(QString::fromStdString(w.stack().getRedoName()), name);
        QVERIFY(w.stack().redo());
        QCOMPARE(w.document(), after);
        QVERIFY(w.stack().undo());
        QCOMPARE(w.document(), before);
    }

    // The step's run fits, its faces do not: more than one chunk of them on
    // one slab, in a budget that holds the front marks and the fronts but no
    // second chunk.
    void facesShortOfMemoryCancelTheStep()
    {
        PoolSize pool(1);
        Window w;
        VolumePtr v = w.addVolume(makeCellVolume(100, 100, 20, [](int, int, int z) { return z < 10 ? 1 : 0; }));
        {
            MemoryLimit limit(1 << 20);
            w.run(27u, v, [](QDialog *d) {
                choose(d, "cbxMaterials", "Au (bulk)");
                child<QDoubleSpinBox>(d, "dbxFilmThickness")->setValue(2.0);
                child<QDoubleSpinBox>(d, "dbxHVRatio")->setValue(1.0);
                d->accept();
            });
        }
        QCOMPARE(w.log, (QStringList{"Isotropic Deposition: Isotropic Deposition: Cell volume selected.",
                                     "Isotropic Deposition: Not enough memory to run the step.",
                                     "Isotropic Deposition: Operation canceled."}));
        QCOMPARE(w.stack().getUndoName(), std::string());
        QVERIFY(!w.context.getCurrentOperation());
    }

    void recordKeysOfTheirOwn()
    {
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
        Window w;
        VolumePtr a = w.addVolume(plated());
        VolumePtr b = w.addVolume(makeCellVolume(10, 6, 14, [](int, int, int z) { return z < 8 ? 1 : 0; }));
        const QByteArray aBefore = materialBytes(a), bBefore = materialBytes(b);
        w.run(OperationIds::CVD, a, [](QDialog *d) {
            d->findChild<QDoubleSpinBox *>()->setValue(2.0);
            d->accept();
        });
        const QByteArray aAfter = materialBytes(a);
        w.run(OperationIds::PVD, b, [](QDialog *d) { d->accept(); });
        QVERIFY(materialBytes(b) != bBefore);
        QVERIFY(w.stack().undo());
        QCOMPARE(materialBytes(b), bBefore);
        QCOMPARE(materialBytes(a), aAfter);
        QVERIFY(w.stack().undo());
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
        QTest::newRow("PVD of Al") << OperationIds::PVD << Answer([](QDialog *d) { d->accept(); }) << false;
    }
    void siliconMarksTheLatticeStale()
    {
        QFETCH(unsigned, id);
        QFETCH(Answer, answer);
        QFETCH(bool, stale);
        Window w;
        VolumePtr v = w.addVolume(plated());
        CellVolumeStateTable &table = w.context.getCellVolumeStateTable();
        table.setSiLatticeStale(false, unsigned(v->getId()));
        w.run(id, v, answer);
        QVERIFY(w.log.last().endsWith(": Operation finished."));
        QCOMPARE(table.isSiLatticeStale(unsigned(v->getId())), stale);
    }

    void pvdOfSiliconMarksTheLatticeStale()
    {
        // Si is no PVD material; the operation takes any id.
        Window w;
        VolumePtr v = w.addVolume(plated());
        w.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(v->getId()));
        w.select(v);
        AnisotropicFilmDepositionOperation op(&w.context);
        op.proceed();
        op.setThickness(1.0f);
        op.setMaterial(1);
        op.setHorizontalRatio(1.0f);
        op.setDepositSide(1);
        op.end();
        QVERIFY(w.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(v->getId())));
        QCOMPARE(countMaterial(v, 1), 10 * 6 * 5 + 10 * 6);
    }

    // Ends that must not run: a missing value, no volume, a doped material
    // of 0, a ratio that is not finite and above 0. Each cancels with the
    // step's name and changes no cell.
    void guardsOfTheEnd_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("withVolume");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("doping without material") << "doping depth" << true << "";
        QTest::newRow("doping without depth") << "doping material" << true << "";
        QTest::newRow("doping without volume") << "doping" << false << "";
        QTest::newRow("doping with material 0") << "doping 0" << true
                                                << "Doping: No doped material was chosen; the step is refused.";
        QTest::newRow("PVD with three values") << "pvd 3" << true << "";
        QTest::newRow("PVD with one value set four times") << "pvd 1x4" << true << "";
        QTest::newRow("PVD without volume") << "pvd" << false << "";
        QTest::newRow("PVD ratio 0") << "pvd ratio 0" << true
            << "Isotropic Deposition: The horizontal ratio must be finite and above 0; the step is refused.";
        QTest::newRow("PVD ratio NaN") << "pvd ratio nan" << true
            << "Isotropic Deposition: The horizontal ratio must be finite and above 0; the step is refused.";
        QTest::newRow("Moore without steps") << "moore material" << true << "";
        QTest::newRow("Moore etching without volume") << "moore etch" << false << "";
        QTest::newRow("electroplating with two values") << "plating 2" << true << "";
    }
    void guardsOfTheEnd()
    {
        QFETCH(QString, step);
        QFETCH(bool, withVolume);
        QFETCH(QString, refusal);
        Window w;
        VolumePtr v = w.addVolume(plated());
        const QByteArray before = cellBytes(v);
        if (withVolume)
            w.select(v);
        boost::shared_ptr<ProcessStepOperation> op;
        // The selection comes first, as in the window; no observer.
        auto start = [&](const boost::shared_ptr<ProcessStepOperation> &o) {
            op = o;
            if (withVolume)
                op->proceed();
        };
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
            if (step != "moore material")
                m->setSteps(2);
        } else {
            auto e = boost::make_shared<ElectrodepositionOperation>(&w.context);
            start(e);
            e->setThickness(2.0f);
            e->setMaterial(7);
        }
        const QString name = QString::fromStdString(op->getName());
        QCOMPARE(op->getVolume(), withVolume ? v : VolumePtr());
        op->end();
        QStringList expected;
        if (withVolume)
            expected << w.log.first();
        if (!refusal.isEmpty())
            expected << refusal;
        expected << name + ": Operation canceled.";
        QCOMPARE(w.log, expected);
        QCOMPARE(cellBytes(v), before);
        QVERIFY(w.stack().getUndoName().empty());
    }

    // The Moore dialog's Cancel cancels at once; the others leave the step
    // current until it is cancelled.
    void dialogCancel_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<bool>("cancelsAtOnce");
        QTest::newRow("electroplating") << OperationIds::Electrodeposition << false;
        QTest::newRow("doping") << OperationIds::Doping << false;
        QTest::newRow("Moore deposition") << OperationIds::MooreDeposition << true;
        QTest::newRow("Moore etching") << OperationIds::MooreEtching << true;
        QTest::newRow("PVD") << OperationIds::PVD << false;
    }
    void dialogCancel()
    {
        QFETCH(unsigned, id);
        QFETCH(bool, cancelsAtOnce);
        Window w;
        VolumePtr v = w.addVolume(plated());
        const QByteArray before = cellBytes(v);
        w.run(id, v, [](QDialog *d) { d->reject(); });
        QCOMPARE(w.log.size(), cancelsAtOnce ? 2 : 1);
        QCOMPARE(bool(w.context.getCurrentOperation()), !cancelsAtOnce);
        if (!cancelsAtOnce)
            w.context.cancelCurrentOperation();
        const QString name = w.log.first().section(':', 0, 0);
        QCOMPARE(w.log.last(), name + ": Operation canceled.");
        QCOMPARE(cellBytes(v), before);
        QVERIFY(w.stack().getUndoName().empty());
    }
};

QTEST_MAIN(TestUndoableFilmSteps)
#include "tst_undoablefilmsteps.moc"
