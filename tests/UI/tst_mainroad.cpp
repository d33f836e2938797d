// test: needs-display
#include "Core/operationcontext.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "roadwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QtTest>

using Ui::Operations::IsotropicDepositionDialog;
using Ui::Operations::IsotropicEtchingDialog;

// The main road through a real main window, as a user takes it: a substrate
// with the dialog's defaults, CVD of "Thermal Si02" 5 thick and the isotropic
// etching with its defaults, each volume picked with a click in the view and
// confirmed with Return; then Undo and Redo from the Edit menu. The console,
// the rendered frames and the saved documents are checked on the way.
class tst_MainRoad : public QObject, public RoadWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void substrateDepositEtchUndoRedo();
};

void tst_MainRoad::init()
{
    openWindow("/road-XXXXXX", "road.kvl");
}

void tst_MainRoad::cleanup()
{
    closeWindow();
}

void tst_MainRoad::substrateDepositEtchUndoRedo()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    // Simulation > Create Substrate, the defaults, OK.
    const NewSubstrate substrate = createSubstrate();
    QCOMPARE(substrate.answered, 1);
    QCOMPARE(int(context.getDocument().getObjects().size()), 1);
    const VolumePtr volume = substrate.volume;
    QVERIFY(volume);
    QCOMPARE(volume->getSizeX() * volume->getSizeY() * volume->getSizeZ(), 100u * 100u * 80u);
    QCOMPARE(countMaterial(volume, 1), 100 * 100 * 30);

    // The substrate is drawn: the middle of what changed is on its top face.
    const QImage created = substrate.frame;
    QVERIFY2(substrate.changed > 1000, qPrintable(QString::number(substrate.changed)));
    QVERIFY2(isGrey(created.pixelColor(volumePixel)), qPrintable(describe(created.pixelColor(volumePixel))));
    QVERIFY(screenShows(created));
    const QByteArray substrateSaved = saveDocument();
    QVERIFY(saveDialog.shown);
    QVERIFY(!substrateSaved.isEmpty());

    // Simulation > CVD: the prompt; the click, Return, "Thermal Si02" 5 thick.
    menuAction("actionCVD")->trigger();
    QCOMPARE(consoleLines().last(), QString("Isotropic Deposition: Select a cell volume and press Enter/Return."));
    {
        QString material;
        double thickness = 0.0;
        QCOMPARE(pickVolumeAndAnswer<IsotropicDepositionDialog>([&](IsotropicDepositionDialog *d) {
            QComboBox *materials = d->findChild<QComboBox *>("cbxFilm");
            materials->setCurrentIndex(materials->findText("Thermal Si02"));
            material = materials->currentText();
            QDoubleSpinBox *spinBox = d->findChild<QDoubleSpinBox *>("dblFilmThickness");
            spinBox->selectAll();
            QTest::keyClicks(spinBox, "5");
            thickness = spinBox->value();
            clickOk(d);
        }), 1);
        QCOMPARE(material, QString("Thermal Si02"));
        QCOMPARE(thickness, 5.0);
    }
    // Oxide above z = 30 up to z = 34, on the whole top.
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    QCOMPARE(materialAt(volume, 50, 50, 34), 3);
    QCOMPARE(materialAt(volume, 50, 50, 35), 0);
    const QImage deposited = frame();
    QVERIFY2(isOxideBlue(deposited.pixelColor(volumePixel)), qPrintable(describe(deposited.pixelColor(volumePixel))));
    QVERIFY(screenShows(deposited));
    const QByteArray depositedSaved = saveDocument();
    QVERIFY(depositedSaved != substrateSaved);

    // Simulation > Isotropic Etching with its defaults: Si, depth 10.
    menuAction("actionIsotropic_Film_Etching")->trigger();
    {
        QString title, material;
        double depth = 0.0;
        QCOMPARE(pickVolumeAndAnswer<IsotropicEtchingDialog>([&](IsotropicEtchingDialog *d) {
            title = d->windowTitle();
            material = d->findChild<QComboBox *>("cbxFilm")->currentText();
            depth = d->findChild<QDoubleSpinBox *>("dblEtchDepth")->value();
            clickOk(d);
        }), 1);
        QCOMPARE(title, QString("Isotropic Etching Options"));
        QCOMPARE(material, QString("Si"));
        QCOMPARE(depth, 10.0);
    }
    // Measured through the oxide, which stays: the Si below it is gone down to z = 25.
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    QCOMPARE(countMaterial(volume, 1), 100 * 100 * 25);
    QCOMPARE(materialAt(volume, 50, 50, 25), 0);
    QCOMPARE(materialAt(volume, 50, 50, 24), 1);
    const QImage etched = frame();
    QVERIFY(etched != deposited);
    QVERIFY(isOxideBlue(etched.pixelColor(volumePixel)));
    QVERIFY(screenShows(etched));
    const QByteArray etchedSaved = saveDocument();
    QVERIFY(etchedSaved != depositedSaved);

    const QStringList road{
        "Create Substrate: substrate created successfully.",
        "Isotropic Deposition: Select a cell volume and press Enter/Return.",
        "Isotropic Deposition: Cell volume selected.",
        "Isotropic Deposition: Operation finished.",
        "Isotropic Etching: Select a cell volume and press Enter/Return.",
        "Isotropic Etching: Cell volume selected.",
        "Isotropic Etching: Operation finished."};
    QCOMPARE(consoleLines(), road);

    // Edit > Undo twice and Redo twice: the saved documents and the frames
    // of the states before, byte for byte.
    QAction *undo = menuAction("actionUndo");
    QAction *redo = menuAction("actionRedo");
    QCOMPARE(undo->text(), QString("Undo Isotropic Etching"));
    undo->trigger();
    QCOMPARE(saveDocument(), depositedSaved);
    QCOMPARE(frame(), deposited);
    QCOMPARE(undo->text(), QString("Undo Isotropic Deposition"));
    QCOMPARE(redo->text(), QString("Redo Isotropic Etching"));
    undo->trigger();
    QCOMPARE(saveDocument(), substrateSaved);
    QCOMPARE(frame(), created);
    QVERIFY(screenShows(created));

    redo->trigger();
    QCOMPARE(saveDocument(), depositedSaved);
    QCOMPARE(frame(), deposited);
    redo->trigger();
    QCOMPARE(saveDocument(), etchedSaved);
    QCOMPARE(frame(), etched);
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), QString("Undo Isotropic Etching"));

    // Undo and redo write nothing to the console, and neither does saving.
    QCOMPARE(consoleLines(), road);
}

QTEST_MAIN(tst_MainRoad)
#include "tst_mainroad.moc"
