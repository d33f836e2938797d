// test: needs-display
#include "Core/operationcontext.h"
#include "Model/Materials/material.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/extractfilmdialog.h"
#include "UI/Operations/gluesubstratedialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "roadwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Ui::Operations;

namespace {

const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Positive = 11;
const int Negative = 12;
const int NDoped = 14;

void chooseMaterial(QDialog *dialog, const char *box, const QString &name)
{
    QComboBox *materials = dialog->findChild<QComboBox *>(box);
    materials->setCurrentIndex(materials->findText(name));
}

void setSpin(QDialog *dialog, const char *name, int value)
{
    dialog->findChild<QSpinBox *>(name)->setValue(value);
}

// A mask made as with a paint program: white, with black stripes five pixels
// wide where x % 10 < 5.
bool blackStripe(int x)
{
    return x % 10 < 5;
}

} // namespace

// Patterning through a real main window: two substrates glued into a resist
// film on silicon, photolithography through a mask image file, implantation,
// oxidation, film extraction with and without invert, a glue with invert and
// a negative resist. Volumes are picked with clicks in the view and Return.
class tst_PatterningRoad : public QObject, public RoadWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void patterning();

private:
    // Simulation > Create Substrate: w × w × 20 at x, a box of the material
    // height cells high; the pixel where the new volume shows.
    QPoint createSubstrate(int width, double x, const QString &material, int height);
    void shoot(const QString &name);
};

void tst_PatterningRoad::init()
{
    openWindow("/patterning-XXXXXX", "patterning.kvl");
}

void tst_PatterningRoad::cleanup()
{
    closeWindow();
}

// With PATTERNING_ROAD_FRAMES set, the frames are kept there to be looked at.
void tst_PatterningRoad::shoot(const QString &name)
{
    const QString folder = qEnvironmentVariable("PATTERNING_ROAD_FRAMES");
    if (folder.isEmpty())
        return;
    // The volumes are small in the default view: the middle, enlarged.
    const QImage f = frame();
    f.copy(f.width() / 2 - 120, f.height() / 2 - 80, 240, 160).scaled(720, 480).save(folder + "/" + name + ".png");
}

QPoint tst_PatterningRoad::createSubstrate(int width, double x, const QString &material, int height)
{
    const NewSubstrate made = RoadWindow::createSubstrate([&](CreateSubstrateDialog *d) {
        setSpin(d, "sbxTotalWidth", width);
        setSpin(d, "sbxTotalLength", width);
        setSpin(d, "sbxTotalHeight", 20);
        d->findChild<QDoubleSpinBox *>("dblVolumeX")->setValue(x);
        chooseMaterial(d, "cbxFilm", material);
        setSpin(d, "sbxSubsWidth", width);
        setSpin(d, "sbxSubsLength", width);
        setSpin(d, "sbxSubsHeight", height);
        setSpin(d, "sbxSubsX", 0);
        setSpin(d, "sbxSubsY", 0);
        setSpin(d, "sbxSubsZ", 0);
    });
    if (made.answered != 1)
        qFatal("no substrate dialog");
    if (made.changed < 100)
        qFatal("the new substrate is not drawn");
    return volumePixel;
}

void tst_PatterningRoad::patterning()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    Model::Document &document = context.getDocument();

    // The mask file, 40 × 40 pixels.
    QImage maskImage(40, 40, QImage::Format_RGB32);
    maskImage.fill(Qt::white);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            if (blackStripe(x))
                maskImage.setPixel(x, y, qRgb(0, 0, 0));
    const QString maskFile = files->path() + "/stripes.png";
    QVERIFY(maskImage.save(maskFile));

    // A silicon substrate and, beside it, a resist film of three cells.
    const QPoint siliconPixel = createSubstrate(40, 0.0, "Si", 8);
    const QPoint resistPixel = createSubstrate(40, 60.0, "Photoresist +", 3);
    QCOMPARE(int(document.getObjects().size()), 2);
    shoot("1-substrates");

    // Simulation > Glue Substrate: the silicon as base, the resist on top.
    menuAction("actionGlue_Substrate")->trigger();
    QCOMPARE(consoleLines().last(), QString("Glue Volumes: select the base cell volume and press Enter/Return."));
    {
        bool xFixed = false;
        int minimumZ = 0;
        DialogDriver<GlueSubstrateDialog> driver([&](GlueSubstrateDialog *d) {
            xFixed = !d->findChild<QSpinBox *>("sbxSizeX")->isEnabled();
            QSpinBox *z = d->findChild<QSpinBox *>("sbxSizeZ");
            minimumZ = z->minimum();
            // Room above the resist, or it could not develop from the top.
            z->setValue(minimumZ + 2);
            clickOk(d);
        });
        pickAndPressReturn(siliconPixel);
        pickAndPressReturn(resistPixel);
        QCOMPARE(driver.answered, 1);
        QVERIFY(xFixed);
        QCOMPARE(minimumZ, 11);
    }
    QCOMPARE(int(document.getObjects().size()), 1);
    VolumePtr wafer = newestVolume();
    QCOMPARE(wafer->getSizeZ(), 13u);
    QCOMPARE(countMaterial(wafer, Positive), 40 * 40 * 3);
    QCOMPARE(materialAt(wafer, 10, 10, 8), Positive);
    QCOMPARE(materialAt(wafer, 10, 10, 7), Si);
    QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string("Glue Volumes"));
    shoot("2-glued");
    const QPoint waferPixel = siliconPixel;

    // Simulation > Photolithography with the mask image on top.
    menuAction("actionPhotolithography")->trigger();
    {
        QString title;
        QBitArray preview;
        DialogDriver<PhotolithographyDialog> driver([&](PhotolithographyDialog *d) {
            title = d->windowTitle();
            chooseMaterial(d, "cbxFilm", "Photoresist +");
            d->findChild<QLineEdit *>("lieTopMask")->setText(maskFile);
            QTest::mouseClick(d->findChild<QPushButton *>("btnApplyTopMask"), Qt::LeftButton);
            preview = wafer->getTopMask();
            shoot("3-preview");
            clickOk(d);
        });
        pickAndPressReturn(waferPixel);
        QCOMPARE(driver.answered, 1);
        QCOMPARE(title, QString("Photolithography Options"));
        // Apply showed the mask on the volume while the dialog was open.
        QCOMPARE(preview.size(), 40 * 40);
        QVERIFY(preview.testBit(0) && !preview.testBit(5 * 40));
    }
    for (int x = 0; x < 40; ++x)
        for (int z = 8; z < 11; ++z)
            QCOMPARE(materialAt(wafer, x, 17, z), blackStripe(x) ? Positive : 0);
    QVERIFY(wafer->getTopMask().isEmpty());
    // Not undoable: the glue cannot be undone under the developed resist.
    QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string());
    shoot("3-developed");

    // Simulation > Ion Implantation: N-doped Si 4 deep, no annealing.
    menuAction("actionIon_Implantation")->trigger();
    {
        DialogDriver<IonImplantationOptionsDialog> driver([&](IonImplantationOptionsDialog *d) {
            chooseMaterial(d, "cbxDopedMaterial", "N-doped Si (100)");
            d->findChild<QDoubleSpinBox *>("dblImplantationDepth")->setValue(4.0);
            d->findChild<QDoubleSpinBox *>("dblAnnealingDistance")->setValue(0.0);
            clickOk(d);
        });
        pickAndPressReturn(waferPixel);
        QCOMPARE(driver.answered, 1);
    }
    // Four cells below the surface: through the resist where it stays.
    QCOMPARE(materialAt(wafer, 2, 5, 7), NDoped);
    QCOMPARE(materialAt(wafer, 7, 5, 4), NDoped);
    QCOMPARE(countMaterial(wafer, NDoped), 40 * 40);
    shoot("4-implanted");

    // Simulation > Si Oxidation: the only volume is taken without a prompt; 2 cell units.
    {
        QString suffix;
        DialogDriver<SimpleOxidationOptionsDialog> driver([&](SimpleOxidationOptionsDialog *d) {
            QDoubleSpinBox *thickness = d->findChild<QDoubleSpinBox *>("sbxOxideThickness");
            suffix = thickness->suffix();
            thickness->setValue(2.0);
            clickOk(d);
        });
        menuAction("actionSi_Oxidation")->trigger();
        QCOMPARE(driver.answered, 1);
        QCOMPARE(suffix, QString(" cell units"));
    }
    // In the open stripes the top Si layer and the empty cell above it.
    QCOMPARE(materialAt(wafer, 7, 5, 7), Oxide);
    QCOMPARE(materialAt(wafer, 7, 5, 8), Oxide);
    QCOMPARE(materialAt(wafer, 7, 5, 9), 0);
    QCOMPARE(materialAt(wafer, 7, 5, 6), Si);
    QCOMPARE(materialAt(wafer, 2, 5, 8), Positive);
    shoot("5-oxidised");

    // Simulation > Extract Film: the first resist stripe, as it lies and turned over.
    for (bool invert : {false, true}) {
        menuAction("actionExtract_Film")->trigger();
        DialogDriver<ExtractFilmDialog> driver([&](ExtractFilmDialog *d) {
            chooseMaterial(d, "cbxFilm", "Photoresist +");
            d->findChild<QCheckBox *>("chkInvertFilm")->setChecked(invert);
            clickOk(d);
        });
        pickAndPressReturn(waferPixel);
        QCOMPARE(driver.answered, 1);
        VolumePtr film = newestVolume();
        QVERIFY(film != wafer);
        QCOMPARE(film->getPosition()[0], 50.0);
        QCOMPARE(countMaterial(film, Positive), 5 * 40 * 3);
        QCOMPARE(materialAt(film, 4, 0, 0), Positive);
        QCOMPARE(materialAt(film, 4, 0, 3), 0);
        QCOMPARE(materialAt(film, 5, 0, 0), 0);
        QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string("Extract Film"));
        if (!invert)
            menuAction("actionUndo")->trigger();
    }
    QCOMPARE(int(document.getObjects().size()), 2);
    shoot("6-extracted");
    menuAction("actionUndo")->trigger();
    QCOMPARE(int(document.getObjects().size()), 1);

    // A negative resist beside the wafer, developed through the same mask.
    const QPoint negativePixel = createSubstrate(40, 60.0, "Photoresist -", 3);
    VolumePtr negative = newestVolume();
    menuAction("actionPhotolithography")->trigger();
    {
        DialogDriver<PhotolithographyDialog> driver([&](PhotolithographyDialog *d) {
            chooseMaterial(d, "cbxFilm", "Photoresist -");
            d->findChild<QLineEdit *>("lieTopMask")->setText(maskFile);
            QTest::mouseClick(d->findChild<QPushButton *>("btnApplyTopMask"), Qt::LeftButton);
            clickOk(d);
        });
        pickAndPressReturn(negativePixel);
        QCOMPARE(driver.answered, 1);
    }
    for (int x = 0; x < 40; ++x)
        QCOMPARE(materialAt(negative, x, 30, 1), blackStripe(x) ? 0 : Negative);
    shoot("7-negative");

    // Glue the negative pattern onto the wafer, turned over and raised by 2.
    menuAction("actionGlue_Substrate")->trigger();
    {
        DialogDriver<GlueSubstrateDialog> driver([&](GlueSubstrateDialog *d) {
            d->findChild<QCheckBox *>("chkInvertTopSubstrate")->setChecked(true);
            QSpinBox *z = d->findChild<QSpinBox *>("sbxSizeZ");
            z->setValue(z->minimum() + 2);
            clickOk(d);
        });
        pickAndPressReturn(waferPixel);
        pickAndPressReturn(negativePixel);
        QCOMPARE(driver.answered, 1);
    }
    QCOMPARE(int(document.getObjects().size()), 1);
    VolumePtr stack = newestVolume();
    // Above the wafer's highest layer (the resist, up to z = 10), x mirrored.
    QCOMPARE(stack->getSizeZ(), 16u);
    for (int x = 0; x < 40; ++x)
        QCOMPARE(materialAt(stack, x, 3, 12), blackStripe(39 - x) ? 0 : Negative);
    QCOMPARE(materialAt(stack, 2, 3, 10), Positive);
    QCOMPARE(materialAt(stack, 2, 3, 14), 0);
    shoot("8-glued-inverted");

    const QStringList road{
        "Create Substrate: substrate created successfully.",
        "Create Substrate: substrate created successfully.",
        "Glue Volumes: select the base cell volume and press Enter/Return.",
        "Glue Volumes: base cell volume selected. Select top cell volume and press enter",
        "Glue Volumes: select the top cell volume and press Enter/Return.",
        "Glue Volumes: top cell volume selected.",
        "Photolithography: Select a cell volume and press Enter/Return.",
        "Photolithography: Cell volume selected.",
        "Photolithography: This step cannot be undone; the undo history was cleared.",
        "Photolithography: Operation finished.",
        "Ion Implantation: Select a cell volume and press Enter/Return.",
        "Ion Implantation: Cell volume selected.",
        "Ion Implantation: Operation finished.",
        "Simple Si Oxidation: Cell volume selected.",
        "Simple Si Oxidation: Operation finished.",
        "Extract Film: select a cell volume and press Enter/Return.",
        "Extract Film: cell volume selected.",
        "Extract Film: film extracted.",
        "Extract Film: select a cell volume and press Enter/Return.",
        "Extract Film: cell volume selected.",
        "Extract Film: film extracted.",
        "Create Substrate: substrate created successfully.",
        "Photolithography: Select a cell volume and press Enter/Return.",
        "Photolithography: Cell volume selected.",
        "Photolithography: This step cannot be undone; the undo history was cleared.",
        "Photolithography: Operation finished.",
        "Glue Volumes: select the base cell volume and press Enter/Return.",
        "Glue Volumes: base cell volume selected. Select top cell volume and press enter",
        "Glue Volumes: select the top cell volume and press Enter/Return.",
        "Glue Volumes: top cell volume selected."};
    QCOMPARE(consoleLines(), road);
}

QTEST_MAIN(tst_PatterningRoad)
#include "tst_patterningroad.moc"
