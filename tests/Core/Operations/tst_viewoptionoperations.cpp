/*
 * Runs the view options and cut plane operations against a test window and checks what reaches the
 * volume's painter, the console log and the undo stack. Most tests put a film of cells into the
 * window, select it and activate an operation by its id; a driver set up beforehand then answers
 * the dialog while the activation is still running. Others call the operation directly, without
 * observer or dialog, to reach the calls a dialog would not make. Expected face counts follow from
 * the film's size, and the painter must have been built once before they mean anything.
 */
#include "Core/Operations/changetotalvolumevisualizationoptions.h"
#include "Core/Operations/cutcellvolumeoperation.h"
#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Console/consolemodel.h"
#include "UI/Observers/changetotalvolumeviewoptionsobserver.h"
#include "UI/Observers/cutcellvolumeobserver.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/cutcellvolumedialog.h"

#include "painteraccess.h"
#include "testwindow.h"
#include "widgetlookup.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <boost/make_shared.hpp>

using namespace Core::Operations;
using Model::Automaton::TotalVolumePainterTestAccess;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Ui::Operations::ChangeVolumeVisualizationDialog;
using Ui::Operations::CutCellVolumeDialog;

namespace {

const QString Selected = "Change Visualization: Cell volume selected.";
const QString Changed = "Change Visualization: Options changed.";
const QString VisCanceled = "Change Visualization: Operation Canceled!";
const QString CutSelected = "Change Cut Planes: Cell volume selected.";
const QString CutChanged = "Change Cut Planes: Cut planes changed.";
const QString CutCanceled = "Change Cut Planes: Operation Canceled!";

// What the window's factory does for ids 6 and 16.
std::map<unsigned, StepMaker> viewSteps()
{
    // The two steps are keyed by the ids the tests activate, and each is made together with the
    // observer that opens its dialog. Without the observer nothing would answer the operation once
    // it has its volume.
    return {{OperationIds::ChangeViewingOptions, withObserver<ChangeTotalVolumeVisualizationOptions, Ui::Observers::ChangeTotalVolumeViewOptionsObserver>()},
            {OperationIds::CutCellVolume, withObserver<CutCellVolumeOperation, Ui::Observers::CutCellVolumeObserver>()}};
}

// Adds the volume with its painter built, as the view shows it.
VolumePtr add(TestWindow &w, const VolumePtr &v)
{
    // A painter that was not rebuilt has no faces yet, so counts taken before an operation would
    // say nothing about what the operation changed.
    w.addVolume(v)->getPainter().rebuild();
    return v;
}

bool idle(TestWindow &w)
{
    // The empty undo name is part of the check: changing the view must end the operation without
    // leaving an entry to undo.
    return !w.context.getCurrentOperation() && w.undoName().empty();
}

// The grid is a cube of size cells a side, with layers 0 to height - 1 filled and the rest 0. The
// default has 10 x 10 x 5 filled cells, whose outer surface is 2 * 100 + 4 * 50 = 400 cell faces;
// the counts in the tests below start from that.
VolumePtr film(unsigned size = 10, unsigned height = 5, int material = 1)
{
    return makeCellVolume(size, size, size, [=](int, int, int z) { return z < int(height) ? material : 0; });
}

// Keeps the registry's material as it was before the test.
class KeepMaterial
{
public:
    // The registry is one instance shared by the tests, so a colour changed in one would carry
    // over into the next. The material is held as a copy, and the destructor also runs when a
    // failed check returns early. Declare it before the window, so that the window is gone when
    // the material is put back.
    explicit KeepMaterial(unsigned id) : saved(MaterialFactory::instance()->getMaterial(id)) {}
    ~KeepMaterial() { MaterialFactory::instance()->addMaterial(saved); }

private:
    Material saved;
};

} // namespace

class TestViewOptionOperations : public QObject
{
    Q_OBJECT

private slots:
    void chooseSurfaceAlgorithm_data();
    void chooseSurfaceAlgorithm();
    void waitsForASelectedVolume();
    void optionsCancel();
    void colourChangeReachesEveryVolume_data();
    void colourChangeReachesEveryVolume();
    void setOptionsOnlyOnceAfterSelection();
    void surfaceAtomsOnlyByDefault();

    void cutWithoutPreview();
    void previewThenCancelRestores();
    void setCutPlanesNeedsAVolume();
};

// The painter switches and builds the chosen surface; nothing goes on the undo stack.
void TestViewOptionOperations::chooseSurfaceAlgorithm_data()
{
    // The numbers are both the index in the dialog's combo box and the value the painter reports.
    QTest::addColumn<int>("algorithm");
    QTest::newRow("marching cubes") << 1;
    QTest::newRow("octree") << 2;
    QTest::newRow("direct") << 0;
}

void TestViewOptionOperations::chooseSurfaceAlgorithm()
{
    QFETCH(int, algorithm);
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    // A new painter already uses algorithm 0, so the "direct" row starts from 2. Otherwise it
    // would pass even if the dialog's choice were lost.
    if (algorithm == 0)
        v->getPainter().setSurfaceAlgorithm(2);
    w.select(v);
    // The driver has to exist before the activation, which returns only after the dialog has been
    // answered.
    DialogDriver<ChangeVolumeVisualizationDialog> driver([=](ChangeVolumeVisualizationDialog *d) {
        child<QComboBox>(d, "cbxSurfaceAlgorithm")->setCurrentIndex(algorithm);
        child<QCheckBox>(d, "cbxRenderEmptyVoxels")->setChecked(true);
        d->accept();
    });
    w.context.activateOperation(OperationIds::ChangeViewingOptions);
    QCOMPARE(driver.answered, 1);
    QCOMPARE(w.log, QStringList({Selected, Changed}));
    QVERIFY(idle(w));
    auto &p = v->getPainter();
    QCOMPARE(p.getSurfaceAlgorithm(), algorithm);
    QVERIFY(p.getRenderEmptyVoxelOutlines());
    // The film fills 5 of its 10 layers, so there are empty voxels to outline.
    QVERIFY(!TotalVolumePainterTestAccess::outlines(p).empty());
    if (algorithm == 1)
        QVERIFY(p.getMarchingCubeSurface().triangleCount() > 0);
    // On a flat film the octree can cover several cells with one face, so it must need fewer faces
    // than the cell by cell surface, yet not none.
    if (algorithm == 2)
        QVERIFY(!p.getOctreeSurface().getOpaqueFaces().empty() &&
                p.getOctreeSurface().getOpaqueFaces().size() < TotalVolumePainterTestAccess::opaque(p).size());
}

void TestViewOptionOperations::waitsForASelectedVolume()
{
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    DialogDriver<ChangeVolumeVisualizationDialog> driver([](ChangeVolumeVisualizationDialog *d) { d->accept(); });
    // Nothing is selected here, so the operation asks for a volume and turns selection mode on
    // instead of opening the dialog.
    w.context.activateOperation(OperationIds::ChangeViewingOptions);
    QCOMPARE(w.log, QStringList({"Change Visualization: Select a cell volume and press Enter/Return."}));
    QVERIFY(w.context.getSelection().isSelectionMode());
    QCOMPARE(driver.answered, 0);
    w.select(v);
    // An empty console line stands for Enter. Selecting alone does not go on; the operation looks
    // at the selection when the line arrives.
    w.context.getConsoleModel().lineEntered("");
    QCOMPARE(driver.answered, 1);
    QCOMPARE(w.log.mid(1), QStringList({Selected, Changed}));
    QVERIFY(!w.context.getSelection().isSelectionMode());
}

// Cancel leaves the painter and the registry as they were, even after a
// colour was picked in the dialog.
void TestViewOptionOperations::optionsCancel()
{
    KeepMaterial keep(1);
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    w.select(v);
    const auto before = MaterialFactory::instance()->getMaterial(1).getColor();
    // The colour dialog opens from inside the options dialog, so its driver must be in place
    // before the outer one runs.
    DialogDriver<QColorDialog> colour([](QColorDialog *d) {
        d->setCurrentColor(QColor(255, 0, 0, 255));
        d->accept();
    });
    DialogDriver<ChangeVolumeVisualizationDialog> driver([](ChangeVolumeVisualizationDialog *d) {
        child<QComboBox>(d, "cbxSurfaceAlgorithm")->setCurrentIndex(1);
        d->changeColor();
        // The picked red, 255 of 255, is 1.0 in the dialog's own colours. This proves the pick
        // arrived, so the unchanged registry below is due to the cancel and not to a pick that
        // never happened.
        QCOMPARE(d->getMaterialColors().at(1)[0], 1.0f);
        d->reject();
    });
    w.context.activateOperation(OperationIds::ChangeViewingOptions);
    QCOMPARE(colour.answered, 1);
    QCOMPARE(w.log, QStringList({Selected, VisCanceled}));
    QVERIFY(idle(w));
    QCOMPARE(v->getPainter().getSurfaceAlgorithm(), 0);
    QVERIFY(MaterialFactory::instance()->getMaterial(1).getColor() == before);
}

// A new colour shows on every volume of the window; when its alpha moves
// the material to the other pass, the other volumes are rebuilt too.
void TestViewOptionOperations::colourChangeReachesEveryVolume_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("transparentOnOther");
    // At alpha 127 the 400 faces of the film leave the opaque list and turn up in the transparent
    // one; at 255 none do.
    QTest::newRow("opaque to translucent") << 127 << 400;
    QTest::newRow("stays opaque") << 255 << 0;
}

void TestViewOptionOperations::colourChangeReachesEveryVolume()
{
    QFETCH(int, alpha);
    QFETCH(int, transparentOnOther);
    KeepMaterial keep(1);
    TestWindow w(viewSteps());
    VolumePtr chosen = add(w, film());
    // The second film has the same material but is never selected, so a new colour on it can only
    // come through the shared registry. The third has another material and must keep its faces as
    // they are.
    VolumePtr other = add(w, film());
    VolumePtr oxide = add(w, film(10, 5, 3));
    const size_t oxideFaces = TotalVolumePainterTestAccess::opaque(oxide->getPainter()).size();
    w.select(chosen);
    DialogDriver<QColorDialog> colour([=](QColorDialog *d) {
        d->setCurrentColor(QColor(0, 255, 0, alpha));
        d->accept();
    });
    DialogDriver<ChangeVolumeVisualizationDialog> driver([](ChangeVolumeVisualizationDialog *d) {
        child<QComboBox>(d, "cbxFilm")->setCurrentIndex(0);    // "Si", id 1
        d->changeColor();
        d->accept();
    });
    w.context.activateOperation(OperationIds::ChangeViewingOptions);
    QCOMPARE(w.log, QStringList({Selected, Changed}));
    const auto &p = other->getPainter();
    QCOMPARE(int(TotalVolumePainterTestAccess::transparent(p).size()), transparentOnOther);
    // The colour is read from the list the faces are expected in, since the other one may be empty
    // and has no front.
    const auto &faces = transparentOnOther ? TotalVolumePainterTestAccess::transparent(p)
                                           : TotalVolumePainterTestAccess::opaque(p);
    // Picked as (0, 255, 0), the colour reaches the faces as 0.0 and 1.0.
    QCOMPARE(faces.front().color[0], 0.0f);
    QCOMPARE(faces.front().color[1], 1.0f);
    QCOMPARE(TotalVolumePainterTestAccess::opaque(oxide->getPainter()).size(), oxideFaces);
}

void TestViewOptionOperations::setOptionsOnlyOnceAfterSelection()
{
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    ChangeTotalVolumeVisualizationOptions op(&w.context);
    // The operation has no volume until proceed takes the selected one. If this call or the third
    // one counted, the algorithm would end as 1 and not 2.
    op.setOptions(false, false, false, false, false, false, 1);    // before the selection: ignored
    w.select(v);
    op.proceed();
    op.setOptions(true, true, false, false, false, false, 2);
    op.setOptions(false, false, false, false, false, false, 1);    // a second time: ignored
    bool atoms = false, surface = false, links = true, cells = true, outlines = true, empty = true;
    // Starts at a value no algorithm has, so the 0 below must have been written by getOptions.
    int algorithm = -1;
    op.getOptions(atoms, surface, links, cells, outlines, empty, algorithm);
    QCOMPARE(algorithm, 0);    // the painter's, until the end
    // Only the end hands the stored options to the painter.
    op.end();
    QCOMPARE(v->getPainter().getSurfaceAlgorithm(), 2);
    QVERIFY(v->getPainter().getRenderSiAtoms());
    QVERIFY(v->getPainter().getRenderSurfaceAtomsOnly());
}

// The dialog shows the renderer's own option, on until the user clears it;
// ticking only "Render Si Atoms" shows the atoms with a missing bond.
void TestViewOptionOperations::surfaceAtomsOnlyByDefault()
{
    TestWindow w(viewSteps());
    VolumePtr v = film(10, 5, 1);
    // The atoms come from the lattice, so it is built before the painter is.
    QVERIFY(v->rebuildSiLattice());
    add(w, v);
    QVERIFY(v->getPainter().getRenderSurfaceAtomsOnly());
    w.select(v);
    bool shownTicked = false;
    DialogDriver<ChangeVolumeVisualizationDialog> driver([&](ChangeVolumeVisualizationDialog *d) {
        // The state is kept in a variable and checked after the activation, because a failed check
        // in here would leave only the lambda and not the test.
        shownTicked = child<QCheckBox>(d, "cbxRenderSurfaceAtoms")->isChecked();
        child<QCheckBox>(d, "cbxRenderSiAtoms")->setChecked(true);
        d->accept();
    });
    w.context.activateOperation(OperationIds::ChangeViewingOptions);
    QCOMPARE(driver.answered, 1);
    QVERIFY(shownTicked);
    auto &p = v->getPainter();
    QVERIFY(p.getRenderSiAtoms() && p.getRenderSurfaceAtomsOnly());
    const size_t surface = p.getAtomicRenderer().getShownAtoms().size();
    QVERIFY(surface > 0);

    p.setRenderSurfaceAtomsOnly(false);
    p.rebuild();
    QVERIFY(!p.getRenderSurfaceAtomsOnly());
    // With the restriction off, the atoms inside the film are shown as well, so the count must
    // grow.
    QVERIFY(p.getAtomicRenderer().getShownAtoms().size() > surface);
}

// OK without preview: the box goes to the painter and is built once.
void TestViewOptionOperations::cutWithoutPreview()
{
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    w.select(v);
    DialogDriver<CutCellVolumeDialog> driver([](CutCellVolumeDialog *d) {
        // The box opens at the volume's cell count, which is also the largest upper limit.
        QCOMPARE(child<QSpinBox>(d, "sbxXUpperLimit")->value(), 10);
        child<QSpinBox>(d, "sbxXUpperLimit")->setValue(5);
        d->accept();
    });
    w.context.activateOperation(OperationIds::CutCellVolume);
    QCOMPARE(driver.answered, 1);
    QCOMPARE(w.log, QStringList({CutSelected, CutChanged}));
    QVERIFY(idle(w));
    CutCellVolumeOperation::Limits lower, upper;
    v->getPainter().getCutLimits(lower, upper);
    QVERIFY(lower == (CutCellVolumeOperation::Limits{{0, 0, 0}}));
    // The upper limit is exclusive: 5 keeps x cells 0 to 4. Only x was changed, so y and z stay at
    // the full 10.
    QVERIFY(upper == (CutCellVolumeOperation::Limits{{5, 10, 10}}));
    // What is left is 5 x 10 x 5 cells: 2 * 50 + 2 * 25 + 2 * 50 = 250 faces, with the cut side
    // closed by faces of its own.
    QCOMPARE(int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size()), 250);
}

// The preview shows every change at once; Cancel puts back the opening box.
void TestViewOptionOperations::previewThenCancelRestores()
{
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    // The volume is already cut at z 4 when the dialog opens. Cancel must return to that box, 2 *
    // 100 + 4 * 40 = 360 faces, and not to the whole volume with its 400.
    v->getPainter().setCutLimits({{0, 0, 0}}, {{10, 10, 4}});
    v->getPainter().rebuild();
    const int opening = int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size());
    w.select(v);
    int previewFaces = -1;
    DialogDriver<CutCellVolumeDialog> driver([&](CutCellVolumeDialog *d) {
        // The preview is ticked before the limit moves, so the new limit is built at once and the
        // faces can be counted while the dialog is still open.
        child<QCheckBox>(d, "chkPreview")->setChecked(true);
        child<QSpinBox>(d, "sbxZUpperLimit")->setValue(2);
        previewFaces = int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size());
        d->reject();
    });
    w.context.activateOperation(OperationIds::CutCellVolume);
    QCOMPARE(previewFaces, 10 * 10 * 2 + 4 * 10 * 2);
    QCOMPARE(w.log, QStringList({CutSelected, CutCanceled}));
    QVERIFY(idle(w));
    CutCellVolumeOperation::Limits lower, upper;
    v->getPainter().getCutLimits(lower, upper);
    QVERIFY(upper == (CutCellVolumeOperation::Limits{{10, 10, 4}}));
    QCOMPARE(int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size()), opening);
}

void TestViewOptionOperations::setCutPlanesNeedsAVolume()
{
    TestWindow w(viewSteps());
    VolumePtr v = add(w, film());
    CutCellVolumeOperation op(&w.context);
    CutCellVolumeOperation::Limits lower, upper, counts;
    // Before proceed there is no volume to report on, so the call returns false.
    QVERIFY(!op.getCutPlanes(lower, upper, counts));
    // Even with the flag to apply at once, limits given without a volume are dropped, and the
    // painter keeps its full box.
    op.setCutPlanes({{1, 1, 1}}, {{2, 2, 2}}, true);
    v->getPainter().getCutLimits(lower, upper);
    QVERIFY(upper == (CutCellVolumeOperation::Limits{{10, 10, 10}}));
    // Limits set without applying are built by the end, once.
    w.select(v);
    op.proceed();
    op.setCutPlanes({{0, 0, 0}}, {{10, 10, 2}}, false);
    // With the flag false the limits are only stored, so the painter still shows the whole film;
    // end then builds the two layers that are left, 280 faces.
    QCOMPARE(int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size()), 400);
    op.end();
    QCOMPARE(int(TotalVolumePainterTestAccess::opaque(v->getPainter()).size()), 10 * 10 * 2 + 4 * 10 * 2);
}

// The dialogs are widgets and need a full application object. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestViewOptionOperations)
#include "tst_viewoptionoperations.moc"
