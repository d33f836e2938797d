// test: needs-display
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/extractmodeldialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/glwidget.h"

#include "extractionvolumes.h"
#include "menuroad.h"
#include "shellfixtures.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Ui::Operations;

namespace {

bool inBox(int x, int y, int x0, int x1, int y0, int y1)
{
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

} // namespace

// The model extraction in a real main window, as a user runs it on a
// released cantilever made through the menus: the action, the click on the
// volume and Return, the three buttons of the dialog, the netlist file, and
// the close.
class tst_ModelExtractionRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void extractTheReleasedCantilever();

private:
    QImage frame() { return road->frame(); }
    QStringList consoleLines() const { return road->consoleLines(); }
    // Resist poured 2 thick on a film whose top is below z = top, developed
    // through a mask that is opaque where keep(x, y), the film etched away by
    // RIE where the resist is gone, then the resist stripped.
    void patternFilm(int top, const char *film, const QString &maskName, const std::function<bool(int, int)> &keep);
    VolumePtr buildReleasedCantilever();

    std::unique_ptr<MenuRoad> road;
    Ui::MainWindow *window = nullptr;
    std::unique_ptr<QTemporaryDir> files;
    QPoint volumePixel;
};

void tst_ModelExtractionRoad::init()
{
    files.reset(new QTemporaryDir(QDir::homePath() + "/road-XXXXXX"));
    road.reset(new MenuRoad);
    QVERIFY(road->isReady());
    window = road->get();
}

void tst_ModelExtractionRoad::cleanup()
{
    cancelPendingAnswers();
    road.reset();
    window = nullptr;
    files.reset();
}

void tst_ModelExtractionRoad::patternFilm(int top, const char *film, const QString &maskName,
                                          const std::function<bool(int, int)> &keep)
{
    const VolumePtr volume = road->newestVolume();
    const int sizeX = int(volume->getSizeX()), sizeY = int(volume->getSizeY());
    QCOMPARE(road->runStep<SpinCoatingOptionsDialog>("actionSpin_Coating", volumePixel, [top](SpinCoatingOptionsDialog *d) {
        chooseMaterial(d, "cbxMaterial", "Photoresist +");
        setSpinValue(d, "sbxDepositionHeight", top + 2);
        clickOk(d);
    }), 1);
    const QString mask = files->filePath(maskName);
    QVERIFY(saveMaskImage(mask, sizeX, sizeY, keep));
    QCOMPARE(road->runStep<PhotolithographyDialog>("actionPhotolithography", volumePixel, [&](PhotolithographyDialog *d) {
        chooseMaterial(d, "cbxFilm", "Photoresist +");
        d->findChild<QLineEdit *>("lieTopMask")->setText(mask);
        QTest::mouseClick(d->findChild<QPushButton *>("btnApplyTopMask"), Qt::LeftButton);
        clickOk(d);
    }), 1);
    for (const char *etched : {film, "Photoresist +"})
        QCOMPARE(road->runStep<SimpleRIEDialog>("actionSimple_RIE", volumePixel, [etched](SimpleRIEDialog *d) {
            chooseMaterial(d, "cbxFilm", etched);
            setSpinValue(d, "sbxEtchDepth", 2);
            clickOk(d);
        }), 1);
}

// Surface micromachining of an aluminium cantilever 40 × 16 × 12: silicon 4
// thick, an oxide anchor 2 thick under the beam's end, a sacrificial layer of
// negative resist beside it, the aluminium film patterned into the beam, then
// the sacrificial layer etched away from under it.
VolumePtr tst_ModelExtractionRoad::buildReleasedCantilever()
{
    const QImage before = frame();
    if (road->runStep<CreateSubstrateDialog>("actionCreate_Substrate", QPoint(), [](CreateSubstrateDialog *d) {
            setSpinValue(d, "sbxTotalWidth", 40);
            setSpinValue(d, "sbxTotalLength", 16);
            setSpinValue(d, "sbxTotalHeight", 12);
            chooseMaterial(d, "cbxFilm", "Si");
            setSpinValue(d, "sbxSubsWidth", 40);
            setSpinValue(d, "sbxSubsLength", 16);
            setSpinValue(d, "sbxSubsHeight", 4);
            clickOk(d);
        }) != 1)
        return VolumePtr();
    volumePixel = changedCentre(before, frame());
    if (volumePixel.x() < 0)
        return VolumePtr();

    // The anchor: CVD oxide 2 thick, patterned to the beam's end.
    if (road->runStep<IsotropicDepositionDialog>("actionCVD", volumePixel, [](IsotropicDepositionDialog *d) {
            chooseMaterial(d, "cbxFilm", "Thermal Si02");
            setDoubleSpinValue(d, "dblFilmThickness", 2.0);
            clickOk(d);
        }) != 1)
        return VolumePtr();
    patternFilm(6, "Thermal Si02", "anchor.png", [](int x, int y) { return inBox(x, y, 4, 10, 6, 10); });
    // The sacrificial layer, poured level with the anchor.
    if (road->runStep<SpinCoatingOptionsDialog>("actionSpin_Coating", volumePixel, [](SpinCoatingOptionsDialog *d) {
            chooseMaterial(d, "cbxMaterial", "Photoresist -");
            setSpinValue(d, "sbxDepositionHeight", 6);
            clickOk(d);
        }) != 1)
        return VolumePtr();
    // The beam: PVD aluminium 2 thick, patterned.
    if (road->runStep<AnisotropicDepositionDialog>("actionPVD", volumePixel, [](AnisotropicDepositionDialog *d) {
            chooseMaterial(d, "cbxMaterials", "Al (bulk)");
            setDoubleSpinValue(d, "dbxFilmThickness", 2.0);
            clickOk(d);
        }) != 1)
        return VolumePtr();
    patternFilm(8, "Al (bulk)", "beam.png", [](int x, int y) { return inBox(x, y, 4, 32, 6, 10); });
    // The release: an isotropic etch of the sacrificial layer, deep enough
    // to reach under the middle of the beam from its sides.
    if (road->runStep<IsotropicEtchingDialog>("actionIsotropic_Film_Etching", volumePixel, [](IsotropicEtchingDialog *d) {
            chooseMaterial(d, "cbxFilm", "Photoresist -");
            setDoubleSpinValue(d, "dblEtchDepth", 4.0);
            clickOk(d);
        }) != 1)
        return VolumePtr();
    road->shoot("released");
    return road->newestVolume();
}

void tst_ModelExtractionRoad::extractTheReleasedCantilever()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    // Zoomed in so that the volume and the beams beside it fill the view.
    window->getView()->setZoom(0.2);
    const QImage empty = frame();
    const VolumePtr volume = buildReleasedCantilever();
    QVERIFY(volume);
    // Made through the menus, the cantilever is the fixture's cell for cell.
    QCOMPARE(materialBytes(volume), materialBytes(releasedCantileverVolume()));
    const QImage withVolume = frame();
    const QRect volumeRect = changedRect(empty, withVolume);
    QVERIFY2(volumeRect.width() > 20, qPrintable(QString::number(volumeRect.width())));

    // The action is in no menu and created disabled; enabled, it starts the extraction.
    QAction *action = window->findChild<QAction *>("actionModel_Extraction");
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    for (QAction *menu : window->menuBar()->actions())
        if (menu->menu())
            QVERIFY(!menu->menu()->actions().contains(action));
    action->setEnabled(true);
    action->trigger();
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Select a cell volume and press Enter/Return."));

    // A click on the beam, then Return.
    // The window may have lost the focus to the last dialog: the user clicks into it again.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    road->pick(volumeRect.center());
    QCOMPARE(int(context.getViewInputState().getSelectedObjects().size()), 1);
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Cell volume selected."));
    QPointer<ExtractModelDialog> dialog = window->findChild<ExtractModelDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));

    // Step 1: the envelopes are drawn where the volume was.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepOne"), Qt::LeftButton);
    const QImage envelopes = frame();
    QVERIFY(envelopes != withVolume);
    QVERIFY(volumeRect.adjusted(-2, -2, 2, 2).contains(changedRect(empty, envelopes)));

    // Step 2: the beam appears beside them, towards +x.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepTwo"), Qt::LeftButton);
    const QImage beams = frame();
    road->shoot("beams");
    const QRect beamRect = changedRect(envelopes, beams);
    QVERIFY(!beamRect.isEmpty());
    QVERIFY2(!volumeRect.intersects(beamRect), qPrintable(QString("%1 %2").arg(volumeRect.right()).arg(beamRect.left())));

    // Step 3: the netlist of the one beam, worked out by hand for 22 × 4 × 2
    // cells of aluminium (density 2700, Young's modulus 7e10):
    // C = 176 · 2.00129819772e-17 · 2700 · 33 / 140, L = 10648 / (7e10 · 3 · 32 / 12).
    const QString netlist = files->path() + "/beam.cir";
    FileDialogSeen seen;
    answerNextFileDialog(&seen, netlist);
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepThree"), Qt::LeftButton);
    QVERIFY(seen.shown);
    QFile file(netlist);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Model extracted by Kelvane\nc1 1 0 2.24168e-12 \nl1 1 0 1.90143e-08 \n.end \n"));

    // Closing the dialog: the volume is drawn again, as before.
    dialog->close();
    QTRY_VERIFY(!dialog);
    QCOMPARE(frame(), withVolume);
    const QStringList lines = consoleLines();
    QCOMPARE(lines.mid(lines.size() - 3), (QStringList{"Model Extraction: Select a cell volume and press Enter/Return.",
                                                       "Model Extraction: Cell volume selected.",
                                                       "Model Extraction: Model extracted."}));
    QVERIFY(!context.getCurrentOperation());
}

QTEST_MAIN(tst_ModelExtractionRoad)
#include "tst_modelextractionroad.moc"
