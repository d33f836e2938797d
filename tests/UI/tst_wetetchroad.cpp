// test: needs-display
#include "Core/Operations/cellvolumestatetable.h"
#include "Model/Materials/material.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/cutcellvolumedialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/glwidget.h"

#include "menuroad.h"
#include "shellfixtures.h"

#include <QAction>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace Ui::Operations;

namespace {

const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Positive = 11;
// The substrate: 60 × 60 × 40 cells, silicon below z = 20. The atom view
// draws every atom as a sphere, so a larger one takes seconds per frame.
const int Size = 60;
const int Height = 40;
const int SiTop = 19;
const int Opening = 24;

// The opening of the mask in the middle of the substrate.
bool inOpening(int x, int y)
{
    const int lo = (Size - Opening) / 2, hi = lo + Opening;
    return x >= lo && x < hi && y >= lo && y < hi;
}

// Pixels in the colours of the atom view: blue for atoms with three bonds
// held by the crystal ({111} planes), light green for atoms with two ((100)).
struct AtomPixels {
    int blue = 0;
    int green = 0;
};

AtomPixels atomPixels(const QImage &image)
{
    AtomPixels n;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 100 && c.blue() > 2 * (c.red() + c.green()))
                ++n.blue;
            if (c.green() > 100 && c.green() > c.red() + 40 && c.green() > c.blue() + 40)
                ++n.green;
        }
    return n;
}

// The pit as the cells show it: per layer from the silicon top down, the
// number of emptied cells, until the first layer without any.
std::vector<int> emptiedPerLayer(const VolumePtr &volume)
{
    std::vector<int> layers;
    for (int z = SiTop; z >= 0; --z) {
        int n = 0;
        for (int x = 0; x < Size; ++x)
            for (int y = 0; y < Size; ++y)
                n += materialAt(volume, x, y, z) == 0;
        if (n == 0)
            break;
        layers.push_back(n);
    }
    return layers;
}

// Depth over inset of the pit's walls, fitted over every layer: a square pit
// of side s(k) in layer k (the square root of its area) has its walls s(0) -
// s(k) / 2 cells in from the top edge, k cells down.
double wallSlope(const std::vector<int> &layers)
{
    const int n = int(layers.size());
    double sumK = 0, sumI = 0, sumKI = 0, sumII = 0;
    for (int k = 0; k < n; ++k) {
        const double inset = (std::sqrt(double(layers[0])) - std::sqrt(double(layers[k]))) / 2;
        sumK += k;
        sumI += inset;
        sumKI += k * inset;
        sumII += inset * inset;
    }
    return (n * sumKI - sumK * sumI) / (n * sumII - sumI * sumI);
}

// The emptied cells of a layer fill their bounding box, so the layer is flat.
bool layerIsFilledBox(const VolumePtr &volume, int z)
{
    int x0 = Size, x1 = -1, y0 = Size, y1 = -1, n = 0;
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y)
            if (materialAt(volume, x, y, z) == 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
                ++n;
            }
    return n > 0 && n == (x1 - x0 + 1) * (y1 - y0 + 1);
}

// Silicon is removed only under the opening: the oxide is not undercut.
bool etchedOnlyUnderTheOpening(const VolumePtr &volume)
{
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y)
            if (!inOpening(x, y))
                for (int z = 0; z <= SiTop; ++z)
                    if (materialAt(volume, x, y, z) != Si)
                        return false;
    return true;
}

} // namespace

// Both wet etches from the Simulation menu on a silicon substrate, its etch
// mask made as a process engineer makes it: CVD of oxide, resist poured on it,
// photolithography through a mask image with a square opening, RIE of the
// oxide, then of the resist. Then the atom view on and off, cut open through
// the middle of the pit. Volumes are picked with clicks in the view.
class TestWetEtchRoad : public QObject
{
    Q_OBJECT

private slots:
    void etchThroughAnOxideWindow();
};

void TestWetEtchRoad::etchThroughAnOxideWindow()
{
    MenuRoad road;
    QVERIFY(road.isReady());
    QTemporaryDir files(QDir::homePath() + "/wetetch-XXXXXX");
    Ui::GLWidget *view = road.get()->getView();
    // Turned, zoomed and centred on the substrate, so that the pit fills the view.
    view->setRotation(-60, 0, 30);
    view->setZoom(0.15);
    view->getCamera().setAxisPosition(-Size / 2, -Size / 2, -SiTop / 2);
    // View > Show Axis off: the axes would stand in the pit.
    road.menuAction("actionShow_Axis")->trigger();
    QVERIFY(!view->getShowAxis());
    const QImage empty = road.frame();

    QCOMPARE(road.runStep<CreateSubstrateDialog>("actionCreate_Substrate", QPoint(), [](CreateSubstrateDialog *d) {
        setSpinValue(d, "sbxTotalWidth", Size);
        setSpinValue(d, "sbxTotalLength", Size);
        setSpinValue(d, "sbxTotalHeight", Height);
        chooseMaterial(d, "cbxFilm", "Si");
        setSpinValue(d, "sbxSubsWidth", Size);
        setSpinValue(d, "sbxSubsLength", Size);
        setSpinValue(d, "sbxSubsHeight", SiTop + 1);
        clickOk(d);
    }), 1);
    const VolumePtr volume = road.newestVolume();
    QVERIFY(volume);
    QCOMPARE(countMaterial(volume, Si), Size * Size * (SiTop + 1));
    const QPoint pixel = changedCentre(empty, road.frame());
    QVERIFY(pixel.x() >= 0);

    // The etch mask: 2 of oxide, resist 2 thick poured on it, developed
    // through the opening, then the oxide and the resist etched away.
    QCOMPARE(road.runStep<IsotropicDepositionDialog>("actionCVD", pixel, [](IsotropicDepositionDialog *d) {
        chooseMaterial(d, "cbxFilm", "Thermal Si02");
        setDoubleSpinValue(d, "dblFilmThickness", 2.0);
        clickOk(d);
    }), 1);
    QCOMPARE(road.runStep<SpinCoatingOptionsDialog>("actionSpin_Coating", pixel, [](SpinCoatingOptionsDialog *d) {
        chooseMaterial(d, "cbxMaterial", "Photoresist +");
        setSpinValue(d, "sbxDepositionHeight", SiTop + 5);
        clickOk(d);
    }), 1);
    QCOMPARE(countMaterial(volume, Positive), Size * Size * 2);
    const QString maskFile = files.path() + "/opening.png";
    QVERIFY(saveMaskImage(maskFile, Size, Size, [](int x, int y) { return !inOpening(x, y); }));
    QCOMPARE(road.runStep<PhotolithographyDialog>("actionPhotolithography", pixel, [&](PhotolithographyDialog *d) {
        chooseMaterial(d, "cbxFilm", "Photoresist +");
        d->findChild<QLineEdit *>("lieTopMask")->setText(maskFile);
        QTest::mouseClick(d->findChild<QPushButton *>("btnApplyTopMask"), Qt::LeftButton);
        clickOk(d);
    }), 1);
    QCOMPARE(countMaterial(volume, Positive), (Size * Size - Opening * Opening) * 2);
    road.shoot("1-developed");
    for (const char *film : {"Thermal Si02", "Photoresist +"})
        QCOMPARE(road.runStep<SimpleRIEDialog>("actionSimple_RIE", pixel, [&](SimpleRIEDialog *d) {
            chooseMaterial(d, "cbxFilm", film);
            setSpinValue(d, "sbxEtchDepth", 2);
            clickOk(d);
        }), 1);
    QCOMPARE(countMaterial(volume, Positive), 0);
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y)
            for (int z = SiTop + 1; z <= SiTop + 2; ++z)
                QCOMPARE(materialAt(volume, x, y, z), inOpening(x, y) ? 0 : Oxide);
    road.shoot("2-opened");

    // Four steps per unit of depth for both etches. The rule-based etch takes
    // one (100) monolayer, a quarter cell, per step; the continuous one wears
    // a (100) atom down in four. The walls are {111} planes from the edges of
    // the opening: 54.7° steep, tan 54.7° = 1.41 cells down per cell in.
    const struct
    {
        const char *action;
        const char *name;
        double depth;
        int layers; // layers of the pit after the step
        QString shot;
    } steps[] = {{"actionBCA_Wet_Etching", "BCA Wet Etch", 10.0, 10, "3-bca"},
                 {"actionContinuous_Wet_Etching", "Continuous Wet Etch", 8.0, 12, "4-continuous"}};
    for (const auto &step : steps) {
        // Edit > Select and a click on the volume before the step.
        road.menuAction("actionSelect")->trigger();
        road.pick(pixel);
        QCOMPARE(int(road.context().getViewInputState().getSelectedObjects().size()), 1);
        QCOMPARE(road.runStep<BCAEtchingDialog>(step.action, pixel, [&](BCAEtchingDialog *d) {
            setDoubleSpinValue(d, "dbxEtchDepth", step.depth);
            clickOk(d);
        }), 1);
        const QStringList lines = road.consoleLines();
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({QString(step.name) + ": Cell volume selected.",
                                                           QString(step.name) + ": Operation finished."}));
        const std::vector<int> layers = emptiedPerLayer(volume);
        QCOMPARE(int(layers.size()), step.layers);
        const int floor = SiTop - step.layers + 1;
        QCOMPARE(materialAt(volume, Size / 2, Size / 2, floor), 0);
        QCOMPARE(materialAt(volume, Size / 2, Size / 2, floor - 1), Si);
        QVERIFY(layerIsFilledBox(volume, floor));
        QVERIFY(etchedOnlyUnderTheOpening(volume));
        const double slope = wallSlope(layers);
        QVERIFY2(slope > 1.3 && slope < 1.53, qPrintable(QString::number(slope)));
        road.shoot(step.shot);
    }
    QCOMPARE(countMaterial(volume, Oxide), (Size * Size - Opening * Opening) * 2);
    QVERIFY(!road.context().getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));

    // View > Change Viewing Options: the surface atoms, seen through
    // translucent silicon; then the cut box through the middle of the pit;
    // then the atoms off and the silicon opaque again.
    const QImage plain = road.frame();
    auto atomView = [&](bool on) {
        return road.runStep<ChangeVolumeVisualizationDialog>(
            "actionChange_Viewing_Options", pixel, [on](ChangeVolumeVisualizationDialog *d) {
                setChecked(d, "cbxRenderSiAtoms", on);
                setChecked(d, "cbxRenderSurfaceAtoms", true);
                chooseMaterial(d, "cbxFilm", "Si");
                answerNextModal([on](QWidget *modal) {
                    QColorDialog *colors = qobject_cast<QColorDialog *>(modal);
                    if (!colors)
                        return;
                    colors->setCurrentColor(QColor(128, 128, 128, on ? 60 : 255));
                    colors->accept();
                });
                QTest::mouseClick(d->findChild<QPushButton *>("btnChangeColor"), Qt::LeftButton);
                clickOk(d);
            });
    };
    QCOMPARE(atomView(true), 1);
    Model::Automaton::TotalVolumePainter &painter = volume->getPainter();
    QVERIFY(painter.getRenderSiAtoms());
    QVERIFY(painter.getRenderSurfaceAtomsOnly());
    const QImage atoms = road.frame();
    road.shoot("5-atoms");
    QVERIFY(atoms != plain);

    QCOMPARE(road.runStep<CutCellVolumeDialog>("actionCut_Cell_Volume", pixel, [](CutCellVolumeDialog *d) {
        setSpinValue(d, "sbxYLowerLimit", Size / 2);
        clickOk(d);
    }), 1);
    Model::Automaton::TotalVolumePainter::CellIndex lower, upper;
    painter.getCutLimits(lower, upper);
    QCOMPARE(lower, (Model::Automaton::TotalVolumePainter::CellIndex{{0, Size / 2, 0}}));
    QCOMPARE(upper, (Model::Automaton::TotalVolumePainter::CellIndex{{Size, Size, Height}}));
    const QImage cutAtoms = road.frame();
    road.shoot("6-cut-atoms");
    road.shoot("6-cut-atoms-pit", QRect(280, 140, 240, 160));

    QCOMPARE(atomView(false), 1);
    QVERIFY(!painter.getRenderSiAtoms());
    const QImage cutPlain = road.frame();
    road.shoot("7-cut");
    QVERIFY(cutPlain != plain);
    // The blue {111} atoms of the walls and the green (100) atoms of the floor.
    const AtomPixels withAtoms = atomPixels(cutAtoms), without = atomPixels(cutPlain);
    QVERIFY2(withAtoms.blue > without.blue + 50, qPrintable(QString("%1 %2").arg(withAtoms.blue).arg(without.blue)));
    QVERIFY2(withAtoms.green > without.green + 50, qPrintable(QString("%1 %2").arg(withAtoms.green).arg(without.green)));

    // Every step but the wet etches asks for the volume: the click and Return.
    // The wet etches take the volume selected before them.
    auto picked = [](const QString &name, const QString &done) {
        return QStringList{name + ": Select a cell volume and press Enter/Return.", name + ": Cell volume selected.",
                           name + ": " + done};
    };
    const QStringList expected = QStringList{"Create Substrate: substrate created successfully."} +
                                 picked("Isotropic Deposition", "Operation finished.") +
                                 picked("Spin Coating", "This step cannot be undone; the undo history was cleared.") +
                                 QStringList{"Spin Coating: Operation finished."} +
                                 picked("Photolithography", "Operation finished.") +
                                 picked("Simple RIE", "Operation finished.") + picked("Simple RIE", "Operation finished.") +
                                 QStringList{"BCA Wet Etch: Cell volume selected.", "BCA Wet Etch: Operation finished.",
                                             "Continuous Wet Etch: Cell volume selected.",
                                             "Continuous Wet Etch: Operation finished."} +
                                 picked("Change Visualization", "Options changed.") +
                                 picked("Change Cut Planes", "Cut planes changed.") +
                                 picked("Change Visualization", "Options changed.");
    QCOMPARE(road.consoleLines(), expected);
}

QTEST_MAIN(TestWetEtchRoad)
#include "tst_wetetchroad.moc"
