// test: needs-display
#include "Core/operationcontext.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "roadwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSpinBox>
#include <QtTest>

using Ui::Operations::IsotropicDepositionDialog;
using Ui::Operations::PlanarizationOptionsDialog;
using Ui::Operations::SimpleRIEDialog;
using Ui::Operations::SpinCoatingOptionsDialog;

namespace {

// Types a value into a spin box as a user does.
void type(QAbstractSpinBox *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

void chooseMaterial(QComboBox *box, const QString &name)
{
    box->setCurrentIndex(box->findText(name));
}

} // namespace

// The steps that cannot be undone, through a real main window: on the default
// substrate, CVD of "Thermal Si02" 5 thick, then Pour Material, Simple RIE, a
// second CVD and Planarization, each from its menu action and dialog with the
// volume picked in the view; then Undo, which cannot bring back what the
// planarization removed.
class tst_UnrecordedStepsRoad : public QObject, public RoadWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pourEtchPlanarizeThenUndo();

private:
    // Simulation > CVD of "Thermal Si02".
    void deposit(const QString &thickness);
};

void tst_UnrecordedStepsRoad::init()
{
    openWindow("/unrecorded-XXXXXX", "unrecorded.kvl");
}

void tst_UnrecordedStepsRoad::cleanup()
{
    closeWindow();
}

void tst_UnrecordedStepsRoad::deposit(const QString &thickness)
{
    menuAction("actionCVD")->trigger();
    QCOMPARE(pickVolumeAndAnswer<IsotropicDepositionDialog>([&](IsotropicDepositionDialog *d) {
        chooseMaterial(d->findChild<QComboBox *>("cbxFilm"), "Thermal Si02");
        type(d->findChild<QDoubleSpinBox *>("dblFilmThickness"), thickness);
        clickOk(d);
    }), 1);
}

void tst_UnrecordedStepsRoad::pourEtchPlanarizeThenUndo()
{
    // The middle of what the substrate changed in the frame is on its top face.
    const NewSubstrate substrate = createSubstrate();
    QCOMPARE(substrate.answered, 1);
    const VolumePtr volume = substrate.volume;
    QVERIFY(volume);
    QVERIFY2(substrate.changed > 1000, qPrintable(QString::number(substrate.changed)));

    // CVD: oxide z = 30 to 34 over the Si below z = 30.
    deposit("5");
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    QAction *undo = menuAction("actionUndo");
    QCOMPARE(undo->text(), QString("Undo Isotropic Deposition"));
    const QImage deposited = frame();

    // Simulation > Pour Material: PDMS up to z = 40, on the oxide.
    menuAction("actionSpin_Coating")->trigger();
    QCOMPARE(consoleLines().last(), QString("Spin Coating: Select a cell volume and press Enter/Return."));
    {
        QString title;
        int heightLimit = 0;
        QCOMPARE(pickVolumeAndAnswer<SpinCoatingOptionsDialog>([&](SpinCoatingOptionsDialog *d) {
            title = d->windowTitle();
            chooseMaterial(d->findChild<QComboBox *>("cbxMaterial"), "PDMS");
            QSpinBox *height = d->findChild<QSpinBox *>("sbxDepositionHeight");
            heightLimit = height->maximum();
            type(height, "40");
            clickOk(d);
        }), 1);
        QCOMPARE(title, QString("Pour Material Options"));
        QCOMPARE(heightLimit, 80);
    }
    QCOMPARE(countMaterial(volume, 13), 100 * 100 * 5);
    QCOMPARE(materialAt(volume, 50, 50, 39), 13);
    QCOMPARE(materialAt(volume, 50, 50, 40), 0);
    // Not undoable, and the CVD's record predates it: nothing left to undo.
    QVERIFY(!undo->isEnabled());
    const QImage poured = frame();
    QVERIFY2(poured.pixelColor(volumePixel) != deposited.pixelColor(volumePixel),
             qPrintable(describe(poured.pixelColor(volumePixel))));
    QVERIFY2(isGrey(poured.pixelColor(volumePixel)), qPrintable(describe(poured.pixelColor(volumePixel))));
    QVERIFY(screenShows(poured));

    // Simulation > Simple RIE: three layers of PDMS from the top.
    menuAction("actionSimple_RIE")->trigger();
    {
        QString title;
        bool top = false, bottom = true;
        QCOMPARE(pickVolumeAndAnswer<SimpleRIEDialog>([&](SimpleRIEDialog *d) {
            title = d->windowTitle();
            top = d->findChild<QCheckBox *>("chkEtchFromTop")->isChecked();
            bottom = d->findChild<QCheckBox *>("chkEtchFromBottom")->isChecked();
            chooseMaterial(d->findChild<QComboBox *>("cbxFilm"), "PDMS");
            type(d->findChild<QSpinBox *>("sbxEtchDepth"), "3");
            clickOk(d);
        }), 1);
        QCOMPARE(title, QString("Simple RIE Options"));
        QVERIFY(top);
        QVERIFY(!bottom);
    }
    QCOMPARE(countMaterial(volume, 13), 100 * 100 * 2);
    QCOMPARE(materialAt(volume, 50, 50, 36), 13);
    QCOMPARE(materialAt(volume, 50, 50, 37), 0);
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    const QImage etched = frame();
    QVERIFY(etched != poured);
    QVERIFY(screenShows(etched));

    // A second CVD, undoable again: oxide z = 37 and 38.
    deposit("2");
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 7);
    QCOMPARE(undo->text(), QString("Undo Isotropic Deposition"));

    // Simulation > Planarization: keep 2 <= z < 33.
    menuAction("actionPlanarization")->trigger();
    {
        QString title;
        int maximumStart = 0;
        QCOMPARE(pickVolumeAndAnswer<PlanarizationOptionsDialog>([&](PlanarizationOptionsDialog *d) {
            title = d->windowTitle();
            QSpinBox *maximum = d->findChild<QSpinBox *>("sbxMaximumHeight");
            maximumStart = maximum->value();
            type(maximum, "33");
            type(d->findChild<QSpinBox *>("sbxMinimumHeight"), "2");
            clickOk(d);
        }), 1);
        QCOMPARE(title, QString("Planarization Options"));
        QCOMPARE(maximumStart, 80);
    }
    QCOMPARE(countMaterial(volume, 1), 100 * 100 * 28);
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 3);
    QCOMPARE(countMaterial(volume, 13), 0);
    QCOMPARE(materialAt(volume, 50, 50, 1), 0);
    QCOMPARE(materialAt(volume, 50, 50, 32), 3);
    QCOMPARE(materialAt(volume, 50, 50, 33), 0);
    const QImage planarized = frame();
    QVERIFY(isOxideBlue(planarized.pixelColor(volumePixel)));
    QVERIFY(screenShows(planarized));
    const QByteArray planarizedSaved = saveDocument();
    QVERIFY(!planarizedSaved.isEmpty());

    // Edit > Undo is off, and Ctrl+Z changes nothing: the second CVD's record
    // would bring back the planarized cells, so it is gone.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QString("Undo "));
    QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
    undo->trigger();
    QCOMPARE(countMaterial(volume, 13), 0);
    QCOMPARE(saveDocument(), planarizedSaved);
    QCOMPARE(frame(), planarized);

    const QStringList road{
        "Create Substrate: substrate created successfully.",
        "Isotropic Deposition: Select a cell volume and press Enter/Return.",
        "Isotropic Deposition: Cell volume selected.",
        "Isotropic Deposition: Operation finished.",
        "Spin Coating: Select a cell volume and press Enter/Return.",
        "Spin Coating: Cell volume selected.",
        "Spin Coating: This step cannot be undone; the undo history was cleared.",
        "Spin Coating: Operation finished.",
        "Simple RIE: Select a cell volume and press Enter/Return.",
        "Simple RIE: Cell volume selected.",
        "Simple RIE: Operation finished.",
        "Isotropic Deposition: Select a cell volume and press Enter/Return.",
        "Isotropic Deposition: Cell volume selected.",
        "Isotropic Deposition: Operation finished.",
        "Planarization: Select a cell volume and press Enter/Return.",
        "Planarization: Cell volume selected.",
        "Planarization: This step cannot be undone; the undo history was cleared.",
        "Planarization: Operation finished."};
    QCOMPARE(consoleLines(), road);
}

QTEST_MAIN(tst_UnrecordedStepsRoad)
#include "tst_unrecordedstepsroad.moc"
